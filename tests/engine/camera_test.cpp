#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/math/matrix.h"
#include "engine/view/camera.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Camera;
using engine::Node;
using engine::Vec3;

void ExpectNear(Vec3 expected, Vec3 got, float tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, expected.x, tolerance) << what;
  EXPECT_NEAR(got.y, expected.y, tolerance) << what;
  EXPECT_NEAR(got.z, expected.z, tolerance) << what;
}

class CameraTest : public UiFixture {
 protected:
  Camera* MakeCamera(const std::string& name, const std::string& tag = "MainCamera") {
    Node* n = runtime_.scene().CreateNode(name);
    n->set_tag(tag);
    return n->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, KnownPointsLandWhereTheProjectionSays) {
  Camera* cam = MakeCamera("Cam");
  // Straight ahead is the centre of the screen, z the distance.
  ExpectNear({540, 960, 10}, cam->WorldToScreen({0, 0, 10}), 1e-3f, "ahead");
  // 90 degrees vertically: the top edge is as high as it is far.
  cam->field_of_view_ = 90;
  ExpectNear({540, 1920, 10}, cam->WorldToScreen({0, 10, 10}), 1e-2f, "top edge");
  // Orthographic: half the height is the size, the width follows the aspect.
  cam->orthographic_ = true;
  cam->orthographic_size_ = 5;
  ExpectNear({1080, 1920, 3}, cam->WorldToScreen({5 * 1080.0f / 1920, 5, 3}), 1e-2f, "corner");
  // A viewport on the right half: its centre.
  cam->viewport_ = {0.5f, 0, 0.5f, 1};
  ExpectNear({810, 960, 4}, cam->WorldToScreen({0, 0, 4}), 1e-3f, "viewport");
  // Behind the camera: a negative distance.
  cam->orthographic_ = false;
  EXPECT_LT(cam->WorldToScreen({0, 0, -4}).z, 0);
}

TEST_F(CameraTest, WorldAndScreenRoundTrips) {
  struct Case {
    const char* what;
    bool orthographic;
    float fov, size;
    Vec3 position, euler;
    engine::Rect viewport;
  };
  const Case cases[] = {
      {"perspective at the origin", false, 60, 5, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
      {"perspective turned and moved", false, 45, 5, {3, 11, -15.7f}, {8, 30, 0}, {0, 0, 1, 1}},
      {"orthographic looking down", true, 60, 10.227f, {0, 20, 0}, {90, 0, 0}, {0, 0, 1, 1}},
      {"letterboxed perspective", false, 60, 5, {1, 2, 3}, {0, -45, 10}, {0, 0.0897f, 1, 0.8205f}},
  };
  const Vec3 points[] = {{0, 0, 5}, {1.5f, -2, 12}, {-4, 3, 30}};
  for (const Case& c : cases) {
    Camera* cam = MakeCamera("Cam");
    cam->orthographic_ = c.orthographic;
    cam->field_of_view_ = c.fov;
    cam->orthographic_size_ = c.size;
    cam->viewport_ = c.viewport;
    cam->node().SetPosition(c.position);
    cam->node().SetEuler(c.euler);
    for (Vec3 local : points) {
      // A point in front of the camera, wherever it looks.
      Vec3 world = cam->node().LocalToWorld(local);
      Vec3 screen = cam->WorldToScreen(world);
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.what;
      ExpectNear(world, cam->ScreenToWorld(screen), 2e-3f, c.what);
    }
    // And from the screen: pixels at a depth come back to the same pixels.
    Vec3 screen{200, 1500, 7};
    ExpectNear(screen, cam->WorldToScreen(cam->ScreenToWorld(screen)), 1e-2f, c.what);
    runtime_.scene().Destroy(&cam->node());
    runtime_.RunFrame(1 / 60.0f);
  }
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  Camera* cam = MakeCamera("Cam");
  cam->node().SetPosition({2, 3, -4});
  cam->node().SetEuler({10, 20, 0});
  Vec3 world{1, 1, 6};
  float aspect = 1080.0f / 1920;
  engine::Mat4 clip_from_world = cam->ProjectionMatrix(aspect) * cam->ViewMatrix();
  engine::Vec4 clip = clip_from_world * engine::Vec4{world.x, world.y, world.z, 1};
  Vec3 screen = cam->WorldToScreen(world);
  EXPECT_NEAR((clip.x / clip.w + 1) * 540, screen.x, 1e-2f);
  EXPECT_NEAR((clip.y / clip.w + 1) * 960, screen.y, 1e-2f);
  // Depth runs from -1 at the near plane to 1 at the far one.
  engine::Mat4 p = cam->ProjectionMatrix(aspect);
  engine::Vec4 near_clip = p * engine::Vec4{0, 0, cam->near_, 1};
  engine::Vec4 far_clip = p * engine::Vec4{0, 0, cam->far_, 1};
  EXPECT_NEAR(near_clip.z / near_clip.w, -1, 1e-4f);
  EXPECT_NEAR(far_clip.z / far_clip.w, 1, 1e-4f);
  // The inverse undoes the matrix.
  engine::Mat4 round = clip_from_world * clip_from_world.Inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(round.at(r, c), r == c ? 1 : 0, 1e-4f);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::Main(runtime_.scene()), nullptr);
  MakeCamera("Untagged", "Untagged");
  EXPECT_EQ(Camera::Main(runtime_.scene()), nullptr);
  Camera* hole = MakeCamera("HoleCamera");
  Camera* battle = MakeCamera("BattleCamera");
  EXPECT_EQ(Camera::Main(runtime_.scene()), hole);
  hole->SetEnabled(false);
  EXPECT_EQ(Camera::Main(runtime_.scene()), battle);
  battle->node().SetActive(false);
  EXPECT_EQ(Camera::Main(runtime_.scene()), nullptr);
}

// The order the cameras were enabled in does not matter: the first tagged camera in a walk of
// the tree wins (a node before its children, children in order, top-level nodes in order).
TEST_F(CameraTest, TheMainCameraIsTheFirstInTreeOrderWhateverTheOrderOfEnabling) {
  Node* rig = runtime_.scene().CreateNode("Rig");
  Node* inner = rig->CreateChild("Inner");
  Node* deep = inner->CreateChild("Deep");
  Node* later = runtime_.scene().CreateNode("Later");
  for (Node* n : {rig, inner, deep, later})
    n->set_tag("MainCamera");
  auto add_disabled = [](Node* n) {
    Camera* c = n->AddComponent<Camera>();
    c->SetEnabled(false);
    return c;
  };
  Camera* on_later = add_disabled(later);
  Camera* on_deep = add_disabled(deep);
  Camera* on_inner = add_disabled(inner);
  Camera* on_rig = add_disabled(rig);
  Camera* second_on_rig = add_disabled(rig);
  struct Case {
    std::vector<Camera*> enable;  // in this order
    Camera* main;
  };
  const Case cases[] = {
      {{on_later, on_deep}, on_deep},
      {{on_deep, on_inner}, on_inner},
      {{on_deep, on_later, on_inner}, on_inner},
      {{second_on_rig, on_deep, on_rig}, on_rig},
      {{on_later, second_on_rig}, second_on_rig},
      {{on_later}, on_later},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (Camera* c : {on_later, on_deep, on_inner, on_rig, second_on_rig})
      c->SetEnabled(false);
    for (Camera* c : cases[i].enable)
      c->SetEnabled(true);
    EXPECT_EQ(Camera::Main(runtime_.scene()), cases[i].main) << "case " << i;
  }
  // A node moved in the tree takes its new place.
  for (Camera* c : {on_later, on_deep})
    c->SetEnabled(true);
  later->SetParent(inner, false);
  deep->SetParent(nullptr, false);
  EXPECT_EQ(Camera::Main(runtime_.scene()), on_later);
}

}  // namespace
}  // namespace ironsink_test
