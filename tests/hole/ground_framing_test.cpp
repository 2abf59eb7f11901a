// The hole camera's framing on a hand-built rig over a box of ground: the rig's centre moves
// by the least that keeps the corner rays on the ground, centres a view larger than the ground,
// and is left alone while the rig's camera does not draw.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/effects/mesh_renderer.h"
#include "engine/effects/renderer_bounds.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "hole/ground_framing.h"

namespace {

class GroundFramingTest : public ::testing::Test {
 protected:
  GroundFramingTest() : runtime_(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.Service<engine::Screen>().SetSize(1080, 1920);
    engine::Scene& s = runtime_.scene();
    ground_ = s.CreateNode("Ground");
    ground_->SetLocalPosition({0, -0.25f, 0});
    ground_->SetLocalScale({40, 0.5f, 56});
    ground_->AddComponent<engine::MeshRenderer>();
    rig_ = s.CreateNode("Rig");
    center_ = rig_->CreateChild("Center");
    engine::Node* rot = center_->CreateChild("Rot");
    rot->SetLocalEuler({55, 0, 0});
    zoom_ = rot->CreateChild("Zoom");
    engine::Node* cam = zoom_->CreateChild("MainCamera");
    cam->SetLocalPosition({0, 0, -24});
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->field_of_view_ = 45;
    framing_ = rig_->AddComponent<GroundFraming>();
    framing_->ground_ = ground_;
    framing_->margin_ = 0;
  }

  // Where the four corner rays meet the ground's top: x and z from the lowest to the highest.
  struct Span {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  };
  Span Corners() {
    Span s;
    for (engine::Vec2 c : {engine::Vec2{0, 0}, {1080, 0}, {0, 1920}, {1080, 1920}}) {
      engine::Vec3 p;
      EXPECT_TRUE(GroundFraming::GroundPoint(*camera_, c, 0, &p));
      s.x0 = std::min(s.x0, p.x), s.x1 = std::max(s.x1, p.x);
      s.z0 = std::min(s.z0, p.z), s.z1 = std::max(s.z1, p.z);
    }
    return s;
  }
  void Frame() { runtime_.RunFrame(1.0f / 60); }

  engine::Runtime runtime_;
  engine::Node* ground_ = nullptr;
  engine::Node* rig_ = nullptr;
  engine::Node* center_ = nullptr;
  engine::Node* zoom_ = nullptr;
  engine::Camera* camera_ = nullptr;
  GroundFraming* framing_ = nullptr;
};

TEST_F(GroundFramingTest, TheRigStaysOnTheHoleWhileItsViewIsOnTheGround) {
  rig_->SetPosition({2, 0, -3});
  Frame();
  EXPECT_EQ(center_->local_position(), (engine::Vec3{0, 0, 0}));
}

TEST_F(GroundFramingTest, AtAnEdgeTheViewStopsExactlyAtTheGroundsBounds) {
  struct Case {
    engine::Vec3 rig;
    float margin;
  };
  for (Case c : {Case{{0, 0, 18}, 0}, Case{{-16, 0, -20}, 0}, Case{{16, 0, 18}, 1.5f}}) {
    framing_->margin_ = c.margin;
    rig_->SetPosition(c.rig);
    Frame();
    Span s = Corners();
    // Each side either inside or on its bound less the margin, and one side on it.
    EXPECT_GE(s.x0, -20 + c.margin - 1e-3f);
    EXPECT_LE(s.x1, 20 - c.margin + 1e-3f);
    EXPECT_GE(s.z0, -28 + c.margin - 1e-3f);
    EXPECT_LE(s.z1, 28 - c.margin + 1e-3f);
    bool on_z = std::abs(s.z1 - (28 - c.margin)) < 1e-3f || std::abs(s.z0 + 28 - c.margin) < 1e-3f;
    EXPECT_TRUE(on_z) << "the least shift brings the view to the edge, not further: z " << s.z0
                      << " to " << s.z1;
    // The rig itself is where it was put.
    EXPECT_EQ(rig_->position(), c.rig);
  }
}

TEST_F(GroundFramingTest, AViewLargerThanTheGroundIsCentredOnIt) {
  zoom_->SetLocalPosition({0, 0, -40});  // far back: the view is wider and deeper than 40 x 56
  rig_->SetPosition({6, 0, 9});
  Frame();
  Span s = Corners();
  EXPECT_GT(s.x1 - s.x0, 40);
  EXPECT_NEAR(s.x0 + s.x1, 0, 1e-2);
  EXPECT_GT(s.z1 - s.z0, 56);
  EXPECT_NEAR(s.z0 + s.z1, 0, 1e-2);
}

TEST_F(GroundFramingTest, ARigWhoseCameraDoesNotDrawIsLeftAlone) {
  camera_->SetEnabled(false);
  rig_->SetPosition({0, 0, 18});
  center_->SetLocalPosition({1, 0, 1});
  Frame();
  EXPECT_EQ(center_->local_position(), (engine::Vec3{1, 0, 1}));
}

}  // namespace
