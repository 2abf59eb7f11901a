// The hole's gauge as a ring around the hole: its rectangle follows the hole's rim on the
// screen and takes the rim's size, so the ring stays around the mouth as the hole grows and the
// camera backs off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_rect.h"
#include "hole/screen_point_follower.h"
#include "tests/hole/hole_fixture.h"

namespace hole_testing {
namespace {

class GaugeRingTest : public HoleFixture {
 protected:
  GaugeRingTest() {
    hole_->Init();
    follower_ = gauge_->node().AddComponent<ScreenPointFollower>();
    follower_->target_ = hole_node_;
    follower_->fit_radius_ = 0.63f;
  }
  engine::Rect Ring() { return gauge_->node().Get<engine::UiRect>()->PixelRect(); }
  // The rim (radius 0.5 of the hole's scale) as the camera sees it.
  engine::Vec2 Rim() {
    return ScreenPointFollower::DiscPixelSize(*camera_, hole_node_->position(),
                                              0.5f * hole_node_->local_scale().x);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }
  ScreenPointFollower* follower_ = nullptr;
};

TEST_F(GaugeRingTest, TheRingSitsAroundTheRimAsTheHoleGrowsAndTheCameraBacksOff) {
  Frames(1);
  const engine::Vec3 centre = camera_->WorldToScreen(hole_node_->position());
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const engine::Rect ring = Ring();
    const engine::Vec2 rim = Rim();
    ASSERT_GT(rim.x, 1);
    EXPECT_NEAR(ring.center().x, camera_->WorldToScreen(hole_node_->position()).x, 0.5f);
    // A little larger than the rim both ways, the ground's foreshortening kept.
    EXPECT_NEAR(ring.width / rim.x, 0.63f / 0.5f, 0.01f);
    EXPECT_NEAR(ring.height / rim.y, 0.63f / 0.5f, 0.01f);
    EXPECT_LT(ring.height, ring.width) << "the ring lies on the ground, seen from above at a slant";
  };
  check("at the start");
  const float first_width = Ring().width;
  EXPECT_NEAR(Ring().center().y, centre.y, 0.5f);

  hole_->StartAddSize();
  Step(10);
  Frames(1);
  check("after a size step");
  EXPECT_GT(Ring().width, first_width * 1.2f);

  const float grown_width = Ring().width;
  zoom_->SetLocalPosition({0, 0, -6});  // the camera backs away
  Frames(1);
  check("with the camera backed off");
  EXPECT_LT(Ring().width, grown_width);
}

TEST_F(GaugeRingTest, AHoleTheCameraCannotSeeLeavesTheRingAsItWas) {
  Frames(1);
  const engine::Rect before = Ring();
  hole_node_->SetPosition({0, 0, -40});  // behind the camera
  Frames(1);
  EXPECT_EQ(Ring().width, before.width);
  EXPECT_EQ(Ring().height, before.height);
  EXPECT_EQ(ScreenPointFollower::DiscPixelSize(*camera_, hole_node_->position(), 1).x, 0);
}

}  // namespace
}  // namespace hole_testing
