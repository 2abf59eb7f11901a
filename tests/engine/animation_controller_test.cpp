// Animation controller and animator: triggers, exit times, any-state transitions, events at
// every speed, poses, and bad controller files.
#include <gtest/gtest.h>

#include <cmath>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/trace.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

namespace {

using engine::AnimatorController;
using engine::Json;

// Records the animation events called on its node.
class EventLog : public engine::Component {
 public:
  // Calls in the order they arrived, so tests can check the sequence of events as well as their
  // number.
  std::vector<std::string> calls;
  void LevelUp() { calls.push_back("LevelUp"); }
  void Hit() { calls.push_back("Hit"); }
  void EndAnim() { calls.push_back("EndAnim"); }
  void Begin() { calls.push_back("Begin"); }
  void End() { calls.push_back("End"); }
  void CallEvent(int n) { calls.push_back("CallEvent " + std::to_string(n)); }
  // The first audio source of the run: makes the mixer while the animation system steps.
  void AddSpeaker() { node().AddComponent<engine::AudioSource>(); }
  // Compares whole entries, so an event with an argument is counted under its full text, such as
  // "CallEvent 7".
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
  // Clip events name their method as text, and these registered names are what that text has to
  // match. A new event method needs a line here as well as its definition.
  static void Describe(engine::ClassBuilder<EventLog>& c) {
    c.Method("LevelUp", &EventLog::LevelUp);
    c.Method("Hit", &EventLog::Hit);
    c.Method("EndAnim", &EventLog::EndAnim);
    c.Method("Begin", &EventLog::Begin);
    c.Method("End", &EventLog::End);
    c.Method("CallEvent", &EventLog::CallEvent);
    c.Method("AddSpeaker", &EventLog::AddSpeaker);
  }
};

// Does no work of its own. It gives the runtime a system placed after the animation system, for
// the test in which an event creates another system in the middle of a frame.
class LaterSystem : public engine::FrameSystem {
 public:
  static constexpr engine::FramePlace kPlace = engine::FramePlace::kSdk;
  explicit LaterSystem(engine::Runtime&) {}
};

class AnimatorTest : public ::testing::Test {
 protected:
  // Builds the node tree Hero/Root/Arm, with the event log and the animator both on Hero. Track
  // paths in the controllers start below Hero, as in "Root/NoSuchBone".
  AnimatorTest() : runtime_(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr) {
    runtime_.log().SetConsole(false);
    // Errors are collected instead of printed, so a test can check how many were logged and what
    // they say. Messages of other levels are dropped.
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& msg) {
      if (level == engine::LogLevel::kError) errors_.push_back(msg);
    });
    hero_ = runtime_.scene().CreateNode("Hero");
    engine::Node* root = hero_->CreateChild("Root");
    arm_ = root->CreateChild("Arm");
    events_ = hero_->AddComponent<EventLog>();
    animator_ = hero_->AddComponent<engine::Animator>();
  }

  void Use(const std::string& controller_path) {
    animator_->SetController(runtime_.assets().Load<AnimatorController>(controller_path));
  }
  // Takes the controller from text in the test itself. The null last argument means that clips
  // have to be defined in that same text.
  void UseJson(const std::string& text) {
    animator_->SetController(
        AnimatorController::FromJson(Json::parse(text), "inline.json", nullptr));
  }
  // Steps the whole runtime, not just the animator, so systems run in their usual order and play
  // time advances by frames * delta, times the animator's speed.
  void Run(int frames, float delta) {
    for (int i = 0; i < frames; ++i)
      runtime_.RunFrame(delta);
  }

  engine::Runtime runtime_;
  std::vector<std::string> errors_;
  // The scene and its nodes own these objects; the fixture just points at them.
  engine::Node* hero_;
  engine::Node* arm_;
  EventLog* events_;
  engine::Animator* animator_;
};

// A trigger is not tied to the frame that set it: it waits through states that have no use for it
// and is cleared by the transition that takes it.
TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
  Use("animation/hero");
  animator_->Play("Attack");
  animator_->SetTrigger("LiftUp");  // nothing leaves "Attack" on it
  Run(5, 0.1f);
  EXPECT_EQ(animator_->CurrentStateName(0), "Attack");
  EXPECT_TRUE(animator_->GetTrigger("LiftUp"));

  // The trigger set during "Attack" is still pending, so one frame in "Idle" is enough to reach
  // "Lift".
  animator_->Play("Idle");
  Run(1, 0.1f);
  EXPECT_EQ(animator_->CurrentStateName(0), "Lift");
  EXPECT_FALSE(animator_->GetTrigger("LiftUp")) << "the transition used it up";

  animator_->SetTrigger("Attack");
  // Reset comes before any frame has run, so no transition can see the trigger.
  animator_->ResetTrigger("Attack");
  Run(1, 0.1f);
  EXPECT_FALSE(animator_->GetTrigger("Attack"));
  EXPECT_EQ(animator_->CurrentStateName(0), "Lift");
}

TEST_F(AnimatorTest, ExitTimeLeavesAtTheClipEndAndPlaysTheRestInTheNextState) {
  Use("animation/hero");
  animator_->SetTrigger("LiftUp");
  Run(1, 0.1f);
  ASSERT_TRUE(animator_->IsInState(0, "Lift"));
  // The transition is taken at the start of the frame, so the full 0.1 s is already played in
  // "Lift".
  EXPECT_NEAR(animator_->StateTime(0), 0.1, 1e-6);
  Run(1, 0.8f);
  EXPECT_TRUE(animator_->IsInState(0, "Lift"));
  // The clip raises Root by 2 units a second: at 0.1 + 0.8 = 0.9 s it stands at 1.8.
  EXPECT_NEAR(hero_->Find("Root")->local_position().y, 1.8f, 1e-4f);
  EXPECT_EQ(events_->Count("LevelUp"), 0);

  // The frame goes from 0.9 to 1.2 s, past the clip's end at 1.0. The state changes there and the
  // remaining 0.2 s is played in "Idle", so no time is lost at the change.
  Run(1, 0.3f);
  EXPECT_TRUE(animator_->IsInState(0, "Idle"));
  EXPECT_NEAR(animator_->StateTime(0), 0.2, 1e-5);
  EXPECT_EQ(events_->Count("LevelUp"), 1) << "the event at the clip's very end";
  // Two more seconds show that the event does not come back once its state has been left.
  Run(20, 0.1f);
  EXPECT_EQ(events_->Count("LevelUp"), 1);
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButDoNotRestartTheirOwn) {
  Use("animation/hero");
  // "Dead" is in the list too: the trigger that leads to it must leave it current.
  for (const char* start : {"Idle", "Lift", "Attack", "Fade", "Dead"}) {
    SCOPED_TRACE(start);
    animator_->Play(start);
    Run(1, 0.05f);
    animator_->SetTrigger("Die");
    Run(1, 0.05f);
    EXPECT_EQ(animator_->CurrentStateName(0), "Dead");
  }
  animator_->Play("Idle");
  animator_->SetBool("EmergencyTime", true);
  // The bool stays true, so the any-state condition holds on each of the four frames. Time has to
  // add up to 4 * 0.25 = 1.0; a restart on each frame would leave it at 0.25.
  Run(4, 0.25f);
  EXPECT_EQ(animator_->CurrentStateName(0), "EmergencyTime");
  EXPECT_NEAR(animator_->StateTime(0), 1.0, 1e-5) << "entered once, not again every frame";
  animator_->SetBool("EmergencyTime", false);
  Run(1, 0.1f);
  EXPECT_EQ(animator_->CurrentStateName(0), "Idle");
}

TEST_F(AnimatorTest, IntConditionAndAClipFromItsOwnFile) {
  Use("animation/hero");
  // The value 1 does not meet the condition, so two frames leave the state alone; 2 does meet it.
  animator_->SetInteger("anim_num", 1);
  Run(2, 0.1f);
  EXPECT_EQ(animator_->CurrentStateName(0), "Idle");
  animator_->SetInteger("anim_num", 2);
  Run(4, 0.1f);
  EXPECT_EQ(animator_->CurrentStateName(0), "Fade");
  // The event lies between 0.4 and 0.6 s of play: absent after four frames, present after six. The
  // ten frames that follow must not fire it again.
  EXPECT_EQ(events_->Count("EndAnim"), 0);
  Run(2, 0.1f);
  EXPECT_EQ(events_->Count("EndAnim"), 1);
  Run(10, 0.1f);
  EXPECT_EQ(events_->Count("EndAnim"), 1);
}

// The expected hits follow from speed * delta * frames, which is the number of seconds played. For
// speed 6 at 1/30 s over 150 frames that is 30 seconds, so 30 passes.
struct SpeedCase {
  float speed;
  float delta;
  int frames;
  int hits;  // passes of the one-second "Attack" loop, whose "Hit" is at 0.5
};

// GoogleTest finds this by argument lookup and uses it in failure messages; without it the struct
// would be shown as raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << "speed " << c.speed << " at " << c.delta << " s a frame";
}

// AnimatorTest is a plain fixture, so the parameter has to come in through WithParamInterface
// rather than TestWithParam.
class AnimatorSpeedTest : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeedTest, LoopEventsOncePerPassAtAnySpeed) {
  const SpeedCase& c = GetParam();
  Use("animation/hero");
  animator_->Play("Attack");
  animator_->set_speed(c.speed);
  Run(c.frames, c.delta);
  // Play stops near a whole second, half a second away from the nearest "Hit", so rounding in the
  // summed deltas cannot change the count.
  EXPECT_EQ(events_->Count("Hit"), c.hits);
  EXPECT_EQ(events_->Count("CallEvent 7"), c.hits);
  // Guards the indexing below. The order matters when one frame covers several passes: events must
  // come pass by pass, "Hit" then "CallEvent 7" then "Hit", and not grouped by event.
  ASSERT_GE(events_->calls.size(), 4u);
  EXPECT_EQ(events_->calls[0], "Hit");
  EXPECT_EQ(events_->calls[1], "CallEvent 7");
  EXPECT_EQ(events_->calls[2], "Hit");
}

// The last case plays 50 * 0.25 = 12.5 seconds in a single frame, so one step has to fire about a
// dozen passes. In the test names the frame rate is rounded, because 1 / delta in floating point
// may fall just under 60 and a plain cast would then give 59.
INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeedTest,
                         ::testing::Values(SpeedCase{1, 1 / 60.0f, 600, 10},
                                           SpeedCase{6, 1 / 30.0f, 150, 30},
                                           SpeedCase{50, 1 / 60.0f, 120, 100},
                                           SpeedCase{50, 0.25f, 8, 100}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                           // "Speed6At30Fps": the animator's speed and the frame rate
                           return "Speed" + std::to_string(int(info.param.speed)) + "At" +
                                  std::to_string(int(std::lround(1 / info.param.delta))) + "Fps";
                         });

TEST_F(AnimatorTest, EventsAtTheStartAndTheEndOfALoopFireOnEveryWrap) {
  // A half-second loop: "Begin" at 0, "End" at its end.
  const char* kLoop = R"({"clips": {"Spin": {"length": 0.5, "loop": true,
      "events": [{"time": 0, "method": "Begin"}, {"time": 0.5, "method": "End"}]}},
      "layers": [{"states": [{"name": "Spin", "clip": "Spin"}]}]})";
  // The deltas are powers of two and add up exactly, so play stops at precisely 2.0 s. The fourth
  // "End" and a fifth "Begin" belong to the wrap at that point, which has not been played yet;
  // hence 3 and 4.
  struct Case {
    float speed, delta;
    int frames;
  };
  // Two seconds of play each time: passes start at 0, 0.5, 1, 1.5 and end at 0.5, 1, 1.5.
  for (Case c : {Case{1, 0.125f, 16}, Case{8, 0.125f, 2}, Case{64, 0.03125f, 1}}) {
    SCOPED_TRACE(c.speed);
    UseJson(kLoop);
    // The log is shared by the three cases, so each has to start its count from zero.
    events_->calls.clear();
    animator_->set_speed(c.speed);
    Run(c.frames, c.delta);
    EXPECT_EQ(events_->Count("Begin"), 4);
    EXPECT_EQ(events_->Count("End"), 3);
  }
}

TEST_F(AnimatorTest, NonLoopingEventFiresOnceEvenAtHighSpeed) {
  Use("animation/hero");
  // At this speed a frame of 1/60 s plays about 0.83 s, so the one-second clip ends within the
  // second frame. The other frames run on in "Idle" and must add no events.
  animator_->set_speed(50);
  animator_->SetTrigger("LiftUp");
  Run(30, 1 / 60.0f);
  EXPECT_EQ(events_->Count("LevelUp"), 1);
  EXPECT_EQ(animator_->CurrentStateName(0), "Idle");
  // A second trigger enters the state anew, and its event is due once more.
  animator_->SetTrigger("LiftUp");
  Run(30, 1 / 60.0f);
  EXPECT_EQ(events_->Count("LevelUp"), 2);
}

TEST_F(AnimatorTest, PoseWritesOnlyTheKeyedChannels) {
  Use("animation/hero");
  arm_->SetLocalScale({1.3f, 1.3f, 1.3f});  // grown by the game; the clip has no scale keys
  arm_->SetLocalPosition({0, 0.5f, 0});
  Run(1, 0.25f);
  // The angle is computed from keys, so it gets a tolerance. Scale and position have to come back
  // exactly as set, since nothing may write to them.
  EXPECT_NEAR(arm_->local_euler().z, 15.0f, 0.01f);
  EXPECT_EQ(arm_->local_scale(), (engine::Vec3{1.3f, 1.3f, 1.3f}));
  EXPECT_EQ(arm_->local_position(), (engine::Vec3{0, 0.5f, 0}));
}

TEST_F(AnimatorTest, EveryTriggerIsTraced) {
  std::ostringstream out;
  // The trace is written into a string. No frame is run in this test, so the lines have to come
  // from the SetTrigger calls themselves.
  runtime_.SetTrace(std::make_unique<engine::Trace>(out, runtime_.time()));
  Use("animation/hero");
  animator_->SetTrigger("LiftUp");
  animator_->SetTrigger("Jump");  // unknown: still traced, and logged
  std::string trace = out.str();
  EXPECT_NE(trace.find(R"("ev":"trigger","node":"Hero","name":"LiftUp")"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find(R"("ev":"trigger","node":"Hero","name":"Jump")"), std::string::npos)
      << trace;
}

TEST_F(AnimatorTest, WrongParameterNamesAndTypesAreLoggedAndChangeNothing) {
  Use("animation/hero");
  animator_->SetTrigger("Jump");
  animator_->SetBool("LiftUp", true);
  animator_->SetInteger("EmergencyTime", 3);
  // One error for an unknown name and two for a wrong type. The count is asserted first because
  // the checks below index into the list.
  ASSERT_EQ(errors_.size(), 3u);
  EXPECT_NE(errors_[0].find("animation/hero has no parameter \"Jump\""), std::string::npos)
      << errors_[0];
  EXPECT_NE(errors_[1].find("\"LiftUp\" of animation/hero is a trigger, not a bool"),
            std::string::npos)
      << errors_[1];
  EXPECT_FALSE(animator_->GetTrigger("LiftUp"));
  // The refused integer 3 must not turn the bool on.
  EXPECT_FALSE(animator_->GetBool("EmergencyTime"));
}

TEST_F(AnimatorTest, AMissingNodePathIsLoggedOnceWhenTheAnimatorBinds) {
  Use("animation/missing_bone");
  // Three frames but one error: the path is looked up when the animator binds, not on each step.
  // The state still plays without that node.
  Run(3, 0.1f);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("animation/missing_bone"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("\"Root/NoSuchBone\""), std::string::npos) << errors_[0];
  EXPECT_EQ(animator_->CurrentStateName(0), "Wave");
}

TEST_F(AnimatorTest, DisabledAnimatorsDoNotStep) {
  Use("animation/hero");
  animator_->Play("Attack");
  animator_->SetEnabled(false);
  Run(10, 0.1f);
  // Exactly zero: disabled frames add no time, so nothing has to be caught up after enabling.
  EXPECT_EQ(animator_->StateTime(0), 0.0);
  animator_->SetEnabled(true);
  Run(10, 0.1f);
  // "Attack" loops every second, yet the time reads 1.0 and not 0: it counts from entry into the
  // state and does not wrap with the clip.
  EXPECT_NEAR(animator_->StateTime(0), 1.0, 1e-5);
  // Disabling and enabling must leave the animator in its system once, neither dropped nor listed
  // twice.
  EXPECT_EQ(runtime_.System<engine::AnimationSystem>().size(), 1u);
}

// The event at 0.05 s fires in the first 0.1 s frame and adds an audio source, which brings in the
// mixer. The runtime's set of systems thus grows while the animation system is still stepping.
TEST_F(AnimatorTest, AnEventMayMakeTheFirstFrameSystemOfAnotherKind) {
  UseJson(R"({"clips": {"C": {"length": 0.1, "events": [{"time": 0.05, "method": "AddSpeaker"}]}},
             "layers": [{"states": [{"name": "C", "clip": "C"}]}]})");
  runtime_.System<engine::AnimationSystem>();
  runtime_.System<LaterSystem>();  // so that the animation system is not the last one
  // FindSystem is used because it just looks; System would create the mixer and make the check
  // pointless.
  ASSERT_EQ(runtime_.FindSystem<engine::Mixer>(), nullptr);
  Run(2, 0.1f);
  ASSERT_NE(runtime_.FindSystem<engine::Mixer>(), nullptr);
  EXPECT_EQ(runtime_.FindSystem<engine::Mixer>()->size(), 1u);
  EXPECT_NE(hero_->Get<engine::AudioSource>(), nullptr);
}

TEST_F(AnimatorTest, ControllerFromASceneFile) {
  runtime_.LoadScene("scenes/animated");
  // Looked up in the scene because hero_ is the node built by the fixture, not the one from the
  // file.
  engine::Node* hero = runtime_.scene().Find("Hero");
  ASSERT_NE(hero, nullptr);
  auto* animator = hero->Get<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controller(), nullptr);
  EXPECT_EQ(animator->controller()->file, "animation/hero");
  animator->SetTrigger("LiftUp");
  runtime_.RunFrame(0.5f);
  EXPECT_EQ(animator->CurrentStateName(0), "Lift");
  // Half a second at the clip's 2 units a second gives 1.0, the same motion as when the controller
  // is set from code.
  EXPECT_NEAR(hero->Find("Root")->local_position().y, 1.0f, 1e-4f);
}

// --- bad controller files

struct BadController {
  const char* name;
  const char* json;
  const char* message;  // what follows "bad.json: "
};

// Shows the short name in place of the whole JSON text.
void PrintTo(const BadController& c, std::ostream* os) {
  *os << c.name;
}

class BadControllerTest : public ::testing::TestWithParam<BadController> {};

// Compares the complete message, so a change of wording or of the field path in the loader has to
// be made in the table too.
TEST_P(BadControllerTest, FailsWithOneMessageNamingTheFileAndTheField) {
  const BadController& c = GetParam();
  try {
    // The text has to be valid JSON, so that the error comes from the controller loader. The name
    // "bad.json" is what the message must begin with. With a null last argument a clip name is
    // looked up in the text alone.
    AnimatorController::FromJson(Json::parse(c.json), "bad.json", nullptr);
    FAIL() << "loaded";
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("bad.json: ") + c.message);
  }
}

// Field paths count from zero: position[1][0] is the time of the second key, 0.2, which comes
// after 0.5. Keep other mistakes out of a new case, since one error is reported.
// "UnknownTransitionField" relies on order: its transition also lacks conditions and an exit time,
// but the unknown field has to be reported first.
INSTANTIATE_TEST_SUITE_P(
    Files, BadControllerTest,
    ::testing::Values(
        BadController{"NoParameterJump", R"({"parameters": [{"name": "Go", "type": "trigger"}],
            "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Jump"}]}]}]}]})",
                      "field \"layers[0].states[0].transitions[0].conditions[0].parameter\": no "
                      "parameter \"Jump\""},
        BadController{
            "TransitionToNowhere",
            R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "Nowhere", "exit_time": 1}]}]}]})",
            "field \"layers[0].states[0].transitions[0].to\": no state \"Nowhere\" in this layer"},
        BadController{"DefaultStateMissing",
                      R"({"layers": [{"default": "B", "states": [{"name": "A"}]}]})",
                      "field \"layers[0].default\": no state \"B\" in this layer"},
        BadController{
            "AnyStateToMissing",
            R"({"layers": [{"states": [{"name": "A"}],
            "any_state_transitions": [{"to": "C", "exit_time": 1}]}]})",
            "field \"layers[0].any_state_transitions[0].to\": no state \"C\" in this layer"},
        BadController{"NoClipWave", R"({"layers": [{"states": [{"name": "A", "clip": "Wave"}]}]})",
                      "field \"layers[0].states[0].clip\": no clip \"Wave\" in this file"},
        BadController{
            "UnknownParameterType",
            R"({"parameters": [{"name": "Go", "type": "boolean"}], "layers": [{"states": [{"name": "A"}]}]})",
            "field \"parameters[0].type\": unknown parameter type \"boolean\" (trigger, bool, int "
            "or float)"},
        BadController{"DuplicateState",
                      R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
                      "field \"layers[0].states[1].name\": a second state \"A\""},
        BadController{"BoolConditionWithoutIs", R"({"parameters": [{"name": "Go", "type": "bool"}],
            "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]}]})",
                      "field \"layers[0].states[0].transitions[0].conditions[0]\": \"Go\" is a "
                      "bool: expected \"is\": true or false"},
        BadController{"TriggerConditionWithTest",
                      R"({"parameters": [{"name": "Go", "type": "trigger"}],
            "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "is": true}]}]}]}]})",
                      "field \"layers[0].states[0].transitions[0].conditions[0]\": \"Go\" is a "
                      "trigger: a trigger condition has no test"},
        BadController{"TransitionWithoutConditions",
                      R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
                      "field \"layers[0].states[0].transitions[0]\": a transition needs "
                      "conditions, an exit time or both"},
        BadController{
            "UnknownTransitionField",
            R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "exit_tim": 1}]}]}]})",
            "field \"layers[0].states[0].transitions[0].exit_tim\": unknown field"},
        BadController{
            "KeysOutOfOrder",
            R"({"clips": {"W": {"tracks": [{"path": "a", "position": [[0.5, [0, 0, 0]], [0.2, [1, 1, 1]]]}]}},
            "layers": [{"states": [{"name": "A", "clip": "W"}]}]})",
            "field \"clips.W.tracks[0].position[1][0]\": keys must be in time order"},
        BadController{
            "RotationTooShort",
            R"({"clips": {"W": {"tracks": [{"path": "a", "rotation": [[0, [0, 0]]]}]}},
            "layers": [{"states": [{"name": "A", "clip": "W"}]}]})",
            "field \"clips.W.tracks[0].rotation[0][1]\": expected 3 to 4 numbers, found 2"},
        BadController{"LengthShorterThanEvents",
                      R"({"clips": {"W": {"length": 1, "events": [{"time": 2, "method": "Hit"}]}},
            "layers": [{"states": [{"name": "A", "clip": "W"}]}]})",
                      "field \"clips.W.length\": shorter than the clip's last key or event"},
        BadController{"NoLayers", R"({"layers": []})",
                      "field \"layers\": a controller needs at least one layer"},
        BadController{"NotAnObject", R"([1, 2])", "expected an object, found array"}),
    [](const ::testing::TestParamInfo<BadController>& info) {
      // GoogleTest accepts letters, digits and underscores here and needs the names to be unique,
      // so the table uses single words without spaces.
      return std::string(info.param.name);
    });

// Goes through the asset loader and real files, where the message names the asset path. A clip
// name is first sought in the controller and then as a clip file, so the error for
// "animation/bad_clip_ref" reports both attempts.
TEST(ControllerFileTest, FileErrorsNameTheFile) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  runtime.log().SetConsole(false);
  struct Case {
    const char* path;
    const char* starts;
  };
  for (Case c : {Case{"animation/not_json", "animation/not_json: not valid JSON"},
                 Case{"animation/bad_clip_ref",
                      "animation/bad_clip_ref: field \"layers[0].states[0].clip\": no clip "
                      "\"animation/no_such_clip\" in this file, and as a clip file: no animation "
                      "clip \"animation/no_such_clip\""},
                 Case{"animation/absent", "no animation controller \"animation/absent\""}}) {
    try {
      runtime.assets().Load<AnimatorController>(c.path);
      // Does not end the test, so the remaining paths are still tried.
      ADD_FAILURE() << c.path << " loaded";
    } catch (const engine::AssetError& e) {
      // rfind with position 0 can match at the very start and nowhere else, which makes this a
      // prefix test. What follows the prefix, such as the JSON parser's own words, is left open.
      EXPECT_EQ(std::string(e.what()).rfind(c.starts, 0), 0u) << e.what();
    }
  }
}

}  // namespace
