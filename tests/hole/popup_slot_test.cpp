// Capture popups alive at the same time: what each shows is offset by a slot of its own, so no
// two cover each other, while each popup's own place and drift stay as the hole gives them.
#include "hole/popup_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/loop/frame_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "hole/ui_move.h"
#include "tests/hole/hole_fixture.h"

namespace hole_testing {
namespace {

class PopupSlotTest : public HoleFixture {
 protected:
  PopupSlotTest() { hole_->Init(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }
  engine::Rect Shown(std::size_t popup) {
    return popups_->child(popup)->Find("Size")->Get<engine::UiRect>()->PixelRect();
  }
  int Slot(std::size_t popup) { return popups_->child(popup)->Get<PopupSlot>()->slot(); }
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  const float e = 0.01f;
  return a.x + e < b.x_max() && b.x + e < a.x_max() && a.y + e < b.y_max() && b.y + e < a.y_max();
}

TEST_F(PopupSlotTest, PopupsAliveTogetherShowApartAndMoveAsTheHoleGivesThem) {
  const engine::Vec3 screen = camera_->WorldToScreen(hole_node_->position());
  for (int i = 0; i < 5; ++i) {
    hole_->AddGauge(1.5f);
    Frames(1);
  }
  ASSERT_EQ(popups_->child_count(), 5u);
  std::vector<int> slots;
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    slots.push_back(Slot(i));
    engine::Node* popup = popups_->child(i);
    // The popup itself stays on the hole's column and drifts to 120 pixels above its point.
    EXPECT_NEAR(popup->position().x, screen.x, 1e-3f);
    EXPECT_EQ(popup->Get<UiMove>()->end_pos_, (engine::Vec2{screen.x, screen.y + 120}));
    EXPECT_EQ(popup->Find("Size/TMP_AddWeight")->Get<engine::UiText>()->text(), "+1.5");
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(Overlap(Shown(i), Shown(j))) << "popups " << j << " and " << i << " overlap";
  }
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4}));
  // The first goes alone in the middle; the next ones beside it, right then left.
  EXPECT_NEAR(Shown(0).center().x, screen.x, 1e-2f);
  EXPECT_GT(Shown(1).center().x, screen.x);
  EXPECT_LT(Shown(2).center().x, screen.x);
  EXPECT_LT(Shown(3).center().y, Shown(0).center().y) << "a fourth goes a row below";

  // Once they are gone, the next capture shows in the middle again; one made while an older
  // popup still holds the middle takes the first free slot.
  Frames(30);
  ASSERT_EQ(popups_->child_count(), 0u);
  hole_->AddGauge(2);
  hole_->AddGauge(2);
  Frames(1);
  EXPECT_EQ(Slot(0), 0);
  EXPECT_EQ(Slot(1), 1);
  EXPECT_NEAR(Shown(0).center().x, screen.x, 1e-2f);
  EXPECT_FALSE(Overlap(Shown(0), Shown(1)));
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// What each popup shows, as every frame is drawn.
class PopupDrawProbe : public engine::FrameSystem {
 public:
  static constexpr engine::FramePlace kPlace = static_cast<engine::FramePlace>(900);
  explicit PopupDrawProbe(engine::Runtime&) {}
  engine::Node* popups = nullptr;
  std::vector<std::vector<engine::Rect>> drawn;  // a frame each: every popup's backing
  void Draw() override {
    std::vector<engine::Rect> shown;
    for (std::size_t i = 0; popups && i < popups->child_count(); ++i)
      shown.push_back(popups->child(i)->Find("Size/Backing")->Get<engine::UiRect>()->PixelRect());
    drawn.push_back(shown);
  }
  // The first drawn frame in which two popups overlap, or -1.
  int FirstOverlap() const {
    for (std::size_t f = 0; f < drawn.size(); ++f)
      for (std::size_t i = 0; i < drawn[f].size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (Overlap(drawn[f][i], drawn[f][j])) return static_cast<int>(f);
    return -1;
  }
};

// Captures popups.size() of a heap in one physics step (as the trigger handlers do) or in one
// frame handler.
class HeapCapture : public engine::Component {
 public:
  HoleController* hole = nullptr;
  bool in_step = true;
  int left = 0;
  void HandlePhysicsStep() {
    if (in_step) Capture();
  }
  void HandleFrame() {
    if (!in_step) Capture();
  }
  void Capture() {
    for (; left > 0; --left)
      hole->AddGauge(1);
  }
};

TEST_F(PopupSlotTest, AHeapSwallowedInOneFrameShowsApartFromItsFirstDrawnFrame) {
  auto& probe = runtime_.System<PopupDrawProbe>();
  probe.popups = popups_;
  auto* heap = runtime_.scene().CreateNode("Heap")->AddComponent<HeapCapture>();
  heap->hole = hole_;
  for (bool in_step : {true, false}) {
    SCOPED_TRACE(in_step ? "made in a physics step" : "made in a frame handler");
    Frames(30);
    ASSERT_EQ(popups_->child_count(), 0u);
    heap->in_step = in_step;
    heap->left = 9;
    probe.drawn.clear();
    Frames(10);
    // The whole heap shows in the frame that swallows it.
    auto first = std::find_if(probe.drawn.begin(), probe.drawn.end(),
                              [](const std::vector<engine::Rect>& f) { return !f.empty(); });
    ASSERT_NE(first, probe.drawn.end());
    EXPECT_EQ(first->size(), 9u);
    EXPECT_EQ(probe.FirstOverlap(), -1);
  }
}

TEST_F(PopupSlotTest, APopupMadeLaterStaysClearOfOlderOnesAtOtherHeightsOfTheirDrift) {
  // Four captures a frame apart: the fourth goes a row below the first. Once the first two are
  // gone, the next capture starts at the foot of its drift where the middle slot of the first
  // row was; the fourth, near the top of its own drift by then, stands there.
  auto& probe = runtime_.System<PopupDrawProbe>();
  probe.popups = popups_;
  for (int i = 0; i < 4; ++i) {
    hole_->AddGauge(1);
    Frames(1);
  }
  ASSERT_EQ(Slot(3), 3);
  int frames = 0;
  while (popups_->child_count() > 2 && frames++ < 60)
    Frames(1);
  ASSERT_EQ(popups_->child_count(), 2u);
  probe.drawn.clear();
  hole_->AddGauge(1);
  ASSERT_EQ(popups_->child_count(), 3u);
  EXPECT_NE(Slot(2), 0) << "the middle slot is in the fourth's way";
  Frames(20);
  EXPECT_EQ(probe.FirstOverlap(), -1);
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST(PopupSlot, SlotsGoRightLeftAndThenARowOn) {
  const engine::Vec2 step{100, -50};
  struct Case {
    int slot, columns;
    engine::Vec2 offset;
  };
  const Case cases[] = {
      {0, 3, {0, 0}},   {1, 3, {100, 0}},  {2, 3, {-100, 0}}, {3, 3, {0, -50}}, {4, 3, {100, -50}},
      {3, 5, {200, 0}}, {4, 5, {-200, 0}}, {2, 1, {0, -100}}, {-1, 3, {0, 0}},  {2, 0, {0, -100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " of " << c.columns);
    EXPECT_EQ(PopupSlot::SlotOffset(c.slot, c.columns, step), c.offset);
  }
}

}  // namespace
}  // namespace hole_testing
