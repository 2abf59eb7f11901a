// The hole controller: countdown display, drag steering and the start of an attempt, size
// steps with the camera back-off, and the capture gauge with its popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "hole/ui_move.h"
#include "hole_fixture.h"

namespace hole_testing {
namespace {

const engine::Color kRed{1, 0, 0, 1};
// Written as fractions of 255 because the gauge colour is compared as a whole, where a rounded
// decimal could miss.
const engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const engine::Color kGreen{0, 1, 0, 1};

// Seconds are cut, not rounded, so 59.99 reads 0:59 and never 0:60. 75.3 splits into 1 minute and
// 15 seconds, and a time just below zero, such as -0.02, reads 0:00 without a minus sign.
TEST(FormatCountdown, MinutesAndTwoDigitSeconds) {
  struct Case {
    float time;
    const char* text;
  };
  for (Case c : {Case{60, "1:00"}, Case{59.99f, "0:59"}, Case{0.5f, "0:00"}, Case{75.3f, "1:15"},
                 Case{5.2f, "0:05"}, Case{15, "0:15"}, Case{0, "0:00"}, Case{-0.02f, "0:00"},
                 Case{600, "10:00"}})
    EXPECT_EQ(FormatCountdown(c.time), c.text) << c.time;
}

// Each test starts after Init and one step with nothing stored, which gives scale 2, zoom 0 and
// speed 5.5. The expected numbers below build on these and on the step sizes set in the fixture.
class HoleControllerTest : public HoleFixture {
 protected:
  HoleControllerTest() {
    hole_->Init();
    Step();
  }
};

TEST_F(HoleControllerTest, CountdownGaugeColourFollowsTheShareOfTimeLeft) {
  struct Case {
    float time;
    engine::Color color;
  };
  // The shares are taken of 15 seconds, and a limit belongs to the band above it: 7.5 is exactly a
  // half and still green, 3.75 exactly a quarter and still yellow.
  for (Case c : {Case{15, kGreen}, Case{7.5f, kGreen}, Case{7.4f, kYellow}, Case{3.75f, kYellow},
                 Case{3.7f, kRed}, Case{0.5f, kRed}}) {
    hole_->TimeCount(c.time, 15);
    EXPECT_EQ(time_gauge_->color(), c.color) << c.time;
    EXPECT_FLOAT_EQ(time_gauge_->fill_amount(), c.time / 15) << c.time;
  }
  // The last case left 0.5 s on the clock. The label already reads 0:00, but the countdown has not
  // ended, so the warning is on and the erase trigger must not be set.
  EXPECT_EQ(label_->text(), "0:00");
  EXPECT_TRUE(animator_->GetBool("EmergencyTime"));
  EXPECT_FALSE(animator_->GetTrigger("EraseTimer"));
}

TEST_F(HoleControllerTest, TheOnHoleUiShowsOnlyWhileTheHoleCameraDraws) {
  // A canvas counts as shown when the UI system lists it among its root canvases. The inner check
  // demands that both canvases on the hole agree, so one returned value can stand for the two.
  auto shown = [this] {
    std::vector<engine::Canvas*> roots = runtime_.System<engine::UiSystem>().RootCanvases();
    auto has = [&](const char* path) {
      engine::Canvas* c = hole_node_->Find(path)->Get<engine::Canvas>();
      return std::find(roots.begin(), roots.end(), c) != roots.end();
    };
    EXPECT_EQ(has("Canvas"), has("CanvasTime"));
    return has("Canvas");
  };
  // The canvas above the popup and banner parents, which must stay enabled when the hole's own
  // canvases are hidden.
  engine::Canvas* game_ui = ui_->parent()->Get<engine::Canvas>();
  EXPECT_TRUE(shown());
  camera_->SetEnabled(false);  // the view moves to another rig
  Step();
  EXPECT_FALSE(shown());
  EXPECT_TRUE(game_ui->enabled());
  camera_->SetEnabled(true);  // the next attempt
  Step();
  EXPECT_TRUE(shown());
  // Switches off the whole rig node instead of the camera component; a camera that is enabled on
  // an inactive node must count as not drawing.
  rig_->SetActive(false);
  Step();
  EXPECT_FALSE(shown());
}

TEST_F(HoleControllerTest, TheCountdownAtZeroEndsSteeringEvenWithTheFingerDown) {
  input().FeedPointerDown({500, 500});
  Step();
  input().FeedPointerMove({500, 600});
  Step();
  // Without proof that the hole is really being steered here, the zero movement checked later
  // would show nothing.
  ASSERT_TRUE(hole_->moving());
  ASSERT_GT(hole_->move_.z, 0);
  hole_->TimeCount(3, 15);
  Step();  // the warning state plays
  hole_->TimeCount(0, 15);
  EXPECT_EQ(label_->text(), "0:00");
  // Checked before any further step: TimeCount itself must stop the hole and clear the movement,
  // not the next SelfUpdate.
  EXPECT_TRUE(hole_->idle());
  EXPECT_EQ(hole_->move_, (engine::Vec3{}));
  EXPECT_FALSE(animator_->GetBool("EmergencyTime"));
  EXPECT_EQ(time_gauge_->color(), kRed);  // left as it was
  // The next step sees the finger and switches to moving, but computes no movement yet.
  Step();
  EXPECT_EQ(body_->velocity(), (engine::Vec3{}));
  EXPECT_TRUE(hole_->moving());
}

TEST_F(HoleControllerTest, DragSteersAtFullSpeedAndOnlyATenPixelDragStartsTheAttempt) {
  EXPECT_FLOAT_EQ(hole_->move_speed_, 5.5f);
  input().FeedPointerDown({500, 500});
  Step();
  EXPECT_TRUE(hole_->moving());
  EXPECT_EQ(hole_->move_, (engine::Vec3{}));  // the touch-down step computes no movement
  EXPECT_EQ(hole_->start_tap_pos_, (engine::Vec2{500, 500}));

  input().FeedPointerMove({503, 496});  // 5 pixels: full speed toward it, no start
  Step();
  // The offset (3, -4) is 5 pixels long, so its direction is (0.6, -0.8) and the movement 5.5
  // times that, (3.3, -4.4). The length of the drag does not affect the speed, and screen y drives
  // world z.
  EXPECT_NEAR(hole_->move_.x, 5.5f * 0.6f, 1e-4f);
  EXPECT_NEAR(hole_->move_.z, -5.5f * 0.8f, 1e-4f);
  EXPECT_EQ(hole_->move_.y, 0);
  EXPECT_FALSE(hole_->isstart_);
  EXPECT_EQ(erased_, 0);
  // Nothing is stored until the attempt starts, even though the hole is already moving.
  EXPECT_FALSE(settings().HasKey("HoleScale"));

  input().FeedPointerMove({500, 500});  // back on the anchor: standing still
  Step();
  // A zero offset has no direction; the exact comparison would also fail if normalising it gave
  // NaN.
  EXPECT_EQ(hole_->move_, (engine::Vec3{}));

  // The distance is measured from the anchor at (500, 500), and exactly 10 pixels is already
  // enough.
  input().FeedPointerMove({500, 510});  // 10 pixels starts the attempt, once
  Step();
  EXPECT_TRUE(hole_->isstart_);
  EXPECT_EQ(erased_, 1);
  EXPECT_FLOAT_EQ(settings().GetFloat("HoleScale"), 2);
  EXPECT_FLOAT_EQ(settings().GetFloat("CameraZoom"), 0);
  EXPECT_FLOAT_EQ(settings().GetFloat("HoleSpeed"), 5.5f);
  input().FeedPointerMove({500, 600});
  Step();
  // A drag of 100 pixels is far past the limit, yet the callback must not run a second time.
  EXPECT_EQ(erased_, 1);
  EXPECT_NEAR(body_->velocity().z, 5.5f, 1e-4f);

  input().FeedPointerUp();  // lifting the finger stops the hole
  Step();
  EXPECT_TRUE(hole_->idle());
  EXPECT_EQ(hole_->move_, (engine::Vec3{}));
}

TEST_F(HoleControllerTest, SteeringKeysMoveTheHoleAtItsSpeedInEachDirection) {
  // Two keys together keep the speed at 5.5, so each axis gets 5.5 / 1.414, about 3.89. Without
  // this a diagonal would run at about 7.78.
  const float d = 5.5f / std::sqrt(2.0f);
  struct Case {
    std::vector<const char*> keys;
    engine::Vec3 move;
  };
  // Opposite keys do not cancel out: W wins over S, and the right direction over the left. Arrows
  // and letters can be mixed, as in Down with A.
  for (const Case& c :
       {Case{{"W"}, {0, 0, 5.5f}}, Case{{"Up"}, {0, 0, 5.5f}}, Case{{"S"}, {0, 0, -5.5f}},
        Case{{"Down"}, {0, 0, -5.5f}}, Case{{"D"}, {5.5f, 0, 0}}, Case{{"Right"}, {5.5f, 0, 0}},
        Case{{"A"}, {-5.5f, 0, 0}}, Case{{"Left"}, {-5.5f, 0, 0}}, Case{{"W", "D"}, {d, 0, d}},
        Case{{"Down", "A"}, {-d, 0, -d}}, Case{{"W", "S"}, {0, 0, 5.5f}},
        Case{{"Left", "Right"}, {5.5f, 0, 0}}}) {
    std::string name;
    for (const char* k : c.keys) {
      input().FeedKey(k, true);
      name += std::string(k) + " ";
    }
    Step();
    EXPECT_NEAR(hole_->move_.x, c.move.x, 1e-4f) << name;
    EXPECT_EQ(hole_->move_.y, 0) << name;
    EXPECT_NEAR(hole_->move_.z, c.move.z, 1e-4f) << name;
    EXPECT_NEAR(body_->velocity().x, c.move.x, 1e-4f) << name;
    // Keys stay down until they are fed as up, so each case must release its own or they would
    // steer the next one.
    for (const char* k : c.keys)
      input().FeedKey(k, false);
    Step();  // let go: the hole stops at once
    EXPECT_EQ(hole_->move_, (engine::Vec3{})) << name;
  }
}

TEST_F(HoleControllerTest, AKeyStartsTheAttemptOnceAndWinsOverADrag) {
  input().FeedKey("A", true);
  Step();
  // A key needs no minimum distance: the first step with it down starts the attempt and stores the
  // values.
  EXPECT_TRUE(hole_->isstart_);
  EXPECT_EQ(erased_, 1);
  EXPECT_FLOAT_EQ(settings().GetFloat("HoleScale"), 2);
  EXPECT_FLOAT_EQ(settings().GetFloat("HoleSpeed"), 5.5f);

  // A drag toward +z while A is held: the key steers.
  input().FeedPointerDown({500, 500});
  Step();
  input().FeedPointerMove({500, 600});
  Step();
  EXPECT_NEAR(hole_->move_.x, -5.5f, 1e-4f);
  // The drag adds nothing while a key is held; a mix of the two would show up as movement in z.
  EXPECT_EQ(hole_->move_.z, 0);
  EXPECT_EQ(erased_, 1);

  // The key let go mid-drag: the drag steers again.
  input().FeedKey("A", false);
  Step();
  EXPECT_EQ(hole_->move_.x, 0);
  // The drag kept its anchor while the key steered, so the finger at (500, 600) still points along
  // +z from (500, 500).
  EXPECT_NEAR(hole_->move_.z, 5.5f, 1e-4f);
}

TEST_F(HoleControllerTest, InitReadsTheStoredHoleAndStartsOver) {
  settings().SetFloat("HoleScale", 3.5f);
  settings().SetFloat("CameraZoom", -4);
  settings().SetFloat("HoleSpeed", 8.5f);
  hole_node_->SetPosition({3, 0, 2});
  // Set by hand, with the position moved away from the origin, so that the checks below can tell a
  // real reset from values that were never touched.
  hole_->isstart_ = true;
  hole_->Init();
  EXPECT_EQ(hole_node_->position(), (engine::Vec3{0, 0, 0}));
  // Init scales all three axes alike, unlike a size step, after which the height is 1.
  EXPECT_EQ(hole_node_->local_scale(), (engine::Vec3{3.5f, 3.5f, 3.5f}));
  EXPECT_FLOAT_EQ(hole_->current_scale_, 3.5f);
  EXPECT_FLOAT_EQ(zoom_->local_position().z, -4);
  EXPECT_FLOAT_EQ(hole_->current_zoom_, -4);
  EXPECT_FLOAT_EQ(hole_->move_speed_, 8.5f);
  EXPECT_FALSE(hole_->isstart_);
  EXPECT_TRUE(hole_->idle());
}

TEST_F(HoleControllerTest, SizeStepsGrowToTheirTargetAndAStepMidwayStartsFromThere) {
  hole_->StartAddSize();
  Step(2);
  // Growth adds 0.1 a step, so two steps take the scale from 2 to 2.2.
  EXPECT_NEAR(hole_->current_scale_, 2.2f, 1e-5f);
  EXPECT_EQ(hole_node_->local_scale().y, 1);  // growth leaves the height at 1
  hole_->StartAddSize();                      // replaces the target: 2.2 + 0.5
  // The remaining 0.5 takes five steps; the other five show that growth stops at 2.7. Adding to
  // the old target of 2.5 would have ended at 3.
  Step(10);
  EXPECT_FLOAT_EQ(hole_->current_scale_, 2.7f);
  EXPECT_FALSE(hole_->is_addscale_);
  EXPECT_FLOAT_EQ(hole_node_->local_scale().x, 2.7f);
  EXPECT_FLOAT_EQ(hole_node_->local_scale().z, 2.7f);
}

TEST_F(HoleControllerTest, EveryThirdSizeStepBacksTheCameraOffAndSpeedsTheHoleUp) {
  for (int i = 0; i < 2; ++i) {
    hole_->StartAddSize();
    // A size step of 0.5 is finished after five physics steps, so each one is complete before the
    // next begins.
    Step(10);
  }
  EXPECT_FALSE(hole_->is_cameraback_);
  EXPECT_EQ(hole_->camera_back_factor, 2);
  hole_->StartAddSize();
  // The factor counts 1, 2 and then wraps to 0. The new zoom target (0 - 3) and speed (5.5 + 1.5)
  // are set at once, while the camera itself moves only in later steps.
  EXPECT_EQ(hole_->camera_back_factor, 0);
  EXPECT_TRUE(hole_->is_cameraback_);
  EXPECT_FLOAT_EQ(hole_->target_zoom_, -3);
  EXPECT_FLOAT_EQ(hole_->move_speed_, 7);
  Step();
  EXPECT_FLOAT_EQ(zoom_->local_position().z, -1);
  Step(5);
  EXPECT_FLOAT_EQ(zoom_->local_position().z, -3);  // lands on the target exactly
  EXPECT_FALSE(hole_->is_cameraback_);
  // Three more: a second back-off from there.
  for (int i = 0; i < 3; ++i)
    hole_->StartAddSize();
  // The three calls came without a step between them, so the factor counts calls and not finished
  // growth. The camera needs three steps of 1 to go from -3 to -6.
  Step(5);
  EXPECT_FLOAT_EQ(zoom_->local_position().z, -6);
  EXPECT_FLOAT_EQ(hole_->move_speed_, 8.5f);
}

TEST_F(HoleControllerTest, CapturesFillTheGaugeAndEveryThirdGrowsTheHoleWithABanner) {
  hole_->AddGauge(1);
  // Each capture fills a third whatever its weight: 1 and 2.5 count the same, and the weight shows
  // only in the popup.
  EXPECT_FLOAT_EQ(gauge_->fill_amount(), 1.0f / 3);
  hole_->AddGauge(2.5f);
  EXPECT_FLOAT_EQ(gauge_->fill_amount(), 2.0f / 3);
  EXPECT_EQ(banners_->child_count(), 0u);
  hole_->AddGauge(32.3f * 1.2f);
  EXPECT_FLOAT_EQ(gauge_->fill_amount(), 0);
  EXPECT_TRUE(hole_->is_addscale_);
  // The target is 2 + 0.5, but no step has run yet, so the banner and popup sizes below still come
  // from scale 2.
  EXPECT_FLOAT_EQ(hole_->target_scale_, 2.5f);
  ASSERT_EQ(banners_->child_count(), 1u);
  // Banner size: 2 * 0.3 - 0.15 is 0.45, held to at most 0.4.
  EXPECT_FLOAT_EQ(banners_->child(0)->Find("Size")->local_scale().x, 0.4f);

  ASSERT_EQ(popups_->child_count(), 3u);
  engine::Node* popup = popups_->child(2);
  EXPECT_EQ(popup->Find("Size/TMP_AddWeight")->Get<engine::UiText>()->text(), "+38.8");
  EXPECT_EQ(popups_->child(1)->Find("Size/TMP_AddWeight")->Get<engine::UiText>()->text(), "+2.5");
  EXPECT_FLOAT_EQ(popup->Find("Size")->local_scale().x, 1.2f);  // 2 * 0.6
  // 40 pixels above the hole's screen point.
  engine::Vec3 screen = camera_->WorldToScreen(hole_node_->position());
  EXPECT_NEAR(popup->position().x, screen.x, 1e-3f);
  EXPECT_NEAR(popup->position().y, screen.y + 40, 1e-3f);
  // The popup starts 40 pixels above the hole's screen point and ends 120 above it, a rise of 80.
  EXPECT_EQ(popup->Get<UiMove>()->end_pos_, (engine::Vec2{screen.x, screen.y + 120}));

  // Popups go after 0.3 s, the banner after 0.5 s.
  for (int i = 0; i < 17; ++i)
    runtime_.RunFrame(1.0f / 60);
  // 17 frames of 1/60 s are 0.283 s, just short of 0.3; three more make 0.333 s. After 32 frames,
  // at 0.533 s, the banner is due as well.
  EXPECT_EQ(popups_->child_count(), 3u);
  for (int i = 0; i < 3; ++i)
    runtime_.RunFrame(1.0f / 60);
  EXPECT_EQ(popups_->child_count(), 0u);
  EXPECT_EQ(banners_->child_count(), 1u);
  for (int i = 0; i < 12; ++i)
    runtime_.RunFrame(1.0f / 60);
  EXPECT_EQ(banners_->child_count(), 0u);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(HoleControllerTest, AWeightOfAnUnknownKindStillCounts) {
  hole_->AddGauge(0);
  EXPECT_FLOAT_EQ(hole_->current_evo_num_, 1);
  EXPECT_EQ(popups_->child(0)->Find("Size/TMP_AddWeight")->Get<engine::UiText>()->text(), "+0.0");
}

TEST_F(HoleControllerTest, ANewAttemptShowsTheCountdownTheLastTimeUpErased) {
  engine::Node* count = hole_node_->Find("CanvasTime/TimeCount");
  hole_->TimeCount(0, 15);
  // Gives the animator time to play the erase through to its end state, which shrinks the
  // countdown to almost nothing.
  Step(30);
  EXPECT_EQ(animator_->CurrentStateName(), "Erased");
  EXPECT_LT(count->local_scale().x, 0.01f);
  hole_->Init();
  hole_->TimeCount(15, 15);
  // The new attempt must bring back both the animator state and the scale that the erase left near
  // zero.
  Step(2);
  EXPECT_EQ(animator_->CurrentStateName(), "Normal");
  EXPECT_FLOAT_EQ(count->local_scale().x, 1);
}

}  // namespace
}  // namespace hole_testing
