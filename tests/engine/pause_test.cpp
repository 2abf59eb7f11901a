// The runtime's pause: frames go on, game time stands still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/scene/class_table.h"
#include "recorder.h"

namespace {

// Counts what game time moves: physics steps, a routine's waits, a delayed call, and the
// delta its per-frame handler sees.
class Clockwork : public engine::Component {
 public:
  int steps = 0, wakes = 0, calls = 0, frames = 0;
  float delta_sum = 0;
  bool pressed_in_step = false;

  void HandlePhysicsStep() {
    ++steps;
    if (runtime().input().PointerPressed()) pressed_in_step = true;
  }
  void HandleFrame() {
    ++frames;
    delta_sum += runtime().time().delta();
  }
  engine::Routine Wakes() {
    for (;;) {
      co_await engine::WaitSeconds{0.25f};
      ++wakes;
    }
  }
  void Ring() { ++calls; }
  static void Describe(engine::ClassBuilder<Clockwork>& c) { c.Method("Ring", &Clockwork::Ring); }
};

}  // namespace

IRONSINK_COMPONENT(Clockwork);

namespace {

constexpr float kFrame = 0.05f;

void Frames(engine::Runtime& rt, int n) {
  for (int i = 0; i < n; ++i)
    rt.RunFrame(kFrame);
}

TEST(Pause, GameTimeStandsStillWhileFramesGoOn) {
  auto rt = test::MakeRuntime();
  engine::Node* node = rt->scene().CreateNode("Clock");
  auto* clock = node->AddComponent<Clockwork>();
  engine::Node* doomed = rt->scene().CreateNode("Doomed");
  clock->StartRoutine(clock->Wakes());
  clock->CallLater("Ring", 0.6f);
  rt->scene().Destroy(doomed, 0.6f);
  Frames(*rt, 10);  // 0.5 s
  EXPECT_EQ(clock->steps, 25);
  EXPECT_EQ(clock->wakes, 2);
  EXPECT_EQ(clock->calls, 0);

  rt->SetPaused(true);
  Frames(*rt, 40);  // 2 s of frames, none of game time
  EXPECT_TRUE(rt->paused());
  EXPECT_EQ(clock->frames, 50);
  EXPECT_EQ(clock->steps, 25);
  EXPECT_EQ(clock->wakes, 2);
  EXPECT_EQ(clock->calls, 0);
  EXPECT_TRUE(rt->scene().Find("Doomed"));
  EXPECT_NEAR(clock->delta_sum, 0.5f, 1e-4f);
  EXPECT_NEAR(rt->time().since_start(), 2.5, 1e-6);
  EXPECT_NEAR(rt->time().game_time(), 0.5, 1e-6);

  // Going on, everything is where it was: the call and the destruction come 0.1 s later.
  rt->SetPaused(false);
  Frames(*rt, 2);
  EXPECT_EQ(clock->steps, 30);
  EXPECT_EQ(clock->calls, 0);
  EXPECT_TRUE(rt->scene().Find("Doomed"));
  Frames(*rt, 1);
  EXPECT_EQ(clock->calls, 1);
  EXPECT_FALSE(rt->scene().Find("Doomed"));
  EXPECT_EQ(clock->wakes, 2);
  Frames(*rt, 2);
  EXPECT_EQ(clock->wakes, 3);
  EXPECT_NEAR(rt->time().game_time(), 0.75, 1e-6);
}

TEST(Pause, APauseAskedForInAFrameHoldsFromTheNextFrame) {
  auto rt = test::MakeRuntime();
  struct Pauser : engine::Component {
    void HandleFrame() { runtime().SetPaused(true); }
  };
  auto* clock = rt->scene().CreateNode("Clock")->AddComponent<Clockwork>();
  rt->scene().CreateNode("Pauser")->AddComponent<Pauser>();
  Frames(*rt, 1);
  EXPECT_TRUE(rt->paused());
  EXPECT_FALSE(rt->time().paused());  // the frame that asked ran as usual
  EXPECT_NEAR(clock->delta_sum, kFrame, 1e-6f);
  Frames(*rt, 3);
  EXPECT_TRUE(rt->time().paused());
  EXPECT_NEAR(clock->delta_sum, kFrame, 1e-6f);
  EXPECT_EQ(clock->steps, 2);
}

TEST(Pause, APressDuringThePauseIsNotSeenByTheStepsAfterIt) {
  auto rt = test::MakeRuntime();
  auto* clock = rt->scene().CreateNode("Clock")->AddComponent<Clockwork>();
  rt->SetPaused(true);
  rt->input().FeedPointerDown({10, 10});
  Frames(*rt, 1);
  rt->input().FeedPointerUp();
  Frames(*rt, 1);
  rt->SetPaused(false);
  Frames(*rt, 2);
  EXPECT_EQ(clock->steps, 5);
  EXPECT_FALSE(clock->pressed_in_step);
  // Unpaused, a press still reaches the next step.
  rt->input().FeedPointerDown({10, 10});
  Frames(*rt, 1);
  EXPECT_TRUE(clock->pressed_in_step);
}

TEST(Pause, FocusChangesAreEdgesOfTheFrameTheyWereFedBefore) {
  engine::Input input;
  EXPECT_TRUE(input.Focused());
  std::vector<engine::InputEvent> heard;
  input.SetListener([&](const engine::InputEvent& e) { heard.push_back(e); });
  input.FeedFocus(false);
  EXPECT_FALSE(input.Focused());
  EXPECT_TRUE(input.FocusLost());
  EXPECT_FALSE(input.FocusGained());
  input.EndFrame();
  EXPECT_FALSE(input.FocusLost());
  input.FeedFocus(false);  // no change, no edge; still heard, for a recording
  EXPECT_FALSE(input.FocusLost());
  input.FeedFocus(true);
  EXPECT_TRUE(input.FocusGained());
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].kind, engine::InputEvent::Kind::kFocus);
  EXPECT_FALSE(heard[0].down);
  EXPECT_TRUE(heard[2].down);
}

TEST(Pause, LosingTheFocusLetsGoOfThePointerAndTheKeys) {
  // A drag or a key held when the window goes to the background must not steer on after it.
  engine::Input input;
  input.FeedPointerDown({5, 5});
  input.FeedKey("W", true);
  input.EndFrame();
  input.FeedFocus(false);
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_TRUE(input.PointerReleased());
  EXPECT_FALSE(input.KeyHeld("W"));
  EXPECT_TRUE(input.KeyReleased("W"));
  input.EndFrame();
  input.FeedKey("W", false);  // the platform's late release changes nothing
  EXPECT_FALSE(input.KeyReleased("W"));
  input.FeedFocus(true);
  EXPECT_FALSE(input.PointerHeld());
}

}  // namespace
