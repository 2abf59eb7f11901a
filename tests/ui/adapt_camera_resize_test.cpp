// The camera fitters: the orthographic size and the perspective angle that keep a 9:16
// design's width, the letterbox of the aspect keeper, and cameras that come late.
#include <gtest/gtest.h>

#include "engine/view/camera.h"
#include "tests/ui/adapt_fixture.h"
#include "ui/adapt/acpect_keeper.h"
#include "ui/adapt/orthographic_resize.h"
#include "ui/adapt/perspective_resize.h"

namespace {

class AdaptCameraResizeTest : public adapt_test::AdaptFixture {};

TEST_F(AdaptCameraResizeTest, OrthographicSizeKeepsTheDesignWidthUpToTheCap) {
  engine::Node* reference = runtime_.scene().CreateNode("Size");
  // The z scale of 10 is the design size: the expected sizes below are 10 × 0.5625 / aspect.
  reference->SetLocalScale({1, 1, 10});
  engine::Node* node = runtime_.scene().CreateNode("Camera");
  auto* camera = node->AddComponent<engine::Camera>();
  camera->orthographic_ = true;
  auto* fit = node->AddComponent<OrthographicResize>();
  fit->size = reference;
  EXPECT_FLOAT_EQ(fit->maxAspect, 0.55f);
  struct Case {
    int w, h;
    float size, aspect;
  };
  // 1080 × 2160 has aspect 0.5, so 10 × 0.5625 / 0.5 = 11.25. The next two screens are wider than
  // 0.55 and are capped there, which gives 10.227273 for both.
  for (Case c : {Case{1080, 2160, 11.25f, 0.5f}, Case{1080, 1920, 10.227273f, 0.55f},
                 Case{1536, 2048, 10.227273f, 0.55f},
                 Case{1170, 2532, 10.0f * 0.5625f * 2532 / 1170, 1170.0f / 2532}}) {
    SCOPED_TRACE(c.w);
    screen().SetSize(c.w, c.h);
    Frames();
    EXPECT_NEAR(camera->orthographic_size_, c.size, 1e-4);
    EXPECT_FLOAT_EQ(fit->aspect, c.aspect);
  }
  // Within the tolerance the camera keeps its own value.
  screen().SetSize(1080, 1920);
  Frames();
  camera->orthographic_size_ = 10.227273f + 0.00005f;
  Frames();
  EXPECT_FLOAT_EQ(camera->orthographic_size_, 10.227273f + 0.00005f);
  // About 0.07 away from the fitted size, beyond the tolerance, so the next frame writes it back.
  camera->orthographic_size_ = 10.3f;
  Frames();
  EXPECT_NEAR(camera->orthographic_size_, 10.227273f, 1e-5);
}

TEST_F(AdaptCameraResizeTest, PerspectiveAngleKeepsTheHorizontalViewOfTheDesign) {
  engine::Node* node = runtime_.scene().CreateNode("Camera");
  auto* camera = node->AddComponent<engine::Camera>();
  auto* fit = node->AddComponent<PerspectiveResize>();
  EXPECT_EQ(fit->fov, 60.0f);
  struct Case {
    int w, h;
    float fov;
  };
  // The angle is 2 × asin(0.5625 / aspect × sin(fov / 2)). For aspect 0.5 and 60 degrees that is 2
  // × asin(1.125 × 0.5) = 68.4577. Aspect 0.7 is still fitted, while 0.7001 and 0.75 keep the
  // plain 60.
  for (Case c : {Case{1000, 2000, 68.4577f}, Case{1200, 2000, 55.9064f}, Case{1400, 2000, 47.3797f},
                 Case{7001, 10000, 60.0f}, Case{1536, 2048, 60.0f}, Case{1080, 1920, 60.0f}}) {
    SCOPED_TRACE(c.w);
    screen().SetSize(c.w, c.h);
    Frames();
    EXPECT_NEAR(camera->field_of_view_, c.fov, 1e-3);
    EXPECT_FLOAT_EQ(fit->aspect, static_cast<float>(c.w) / c.h);
  }
  // So tall that no angle keeps the width: the widest allowed, never a broken camera.
  fit->fov = 150;
  // Aspect 0.25 gives 2.25 × sin(75°), about 2.17, for which asin has no value, so the result must
  // be the cap.
  screen().SetSize(500, 2000);
  Frames();
  EXPECT_EQ(camera->field_of_view_, PerspectiveResize::kWidestFov);
}

TEST_F(AdaptCameraResizeTest, FittersWithoutACameraWaitForOneAndCanAimAtAnother) {
  screen().SetSize(1000, 2000);
  engine::Node* node = runtime_.scene().CreateNode("Rig");
  auto* fit = node->AddComponent<PerspectiveResize>();
  // Two frames without a camera must leave the target null and not stop the fitter from finding
  // one later.
  Frames(2);
  EXPECT_EQ(fit->target_camera, nullptr);
  auto* camera = node->AddComponent<engine::Camera>();
  Frames();
  EXPECT_EQ(fit->target_camera, camera);
  EXPECT_NEAR(camera->field_of_view_, 68.4577f, 1e-3);

  auto* other = runtime_.scene().CreateNode("Other")->AddComponent<engine::Camera>();
  auto* aimed = runtime_.scene().CreateNode("Fitter")->AddComponent<PerspectiveResize>();
  // A target set by hand is used although it sits on another node. The factor 1.125 below is
  // 0.5625 / 0.5, and 20 is half of the 40-degree angle.
  aimed->target_camera = other;
  aimed->fov = 40;
  Frames();
  EXPECT_NEAR(other->field_of_view_,
              2 * std::asin(1.125f * std::sin(20 * 3.1415927f / 180)) * 180 / 3.1415927f, 1e-3);
}

TEST_F(AdaptCameraResizeTest, TheAspectKeeperLetterboxesOrPillarboxesEveryFrame) {
  engine::Node* node = runtime_.scene().CreateNode("Camera");
  auto* camera = node->AddComponent<engine::Camera>();
  node->AddComponent<AcpectKeeper>()->aspect_ = {9, 16};
  struct Case {
    int w, h;
    engine::Rect viewport;
  };
  // On 1080 × 2340 a 9:16 picture is 1920 high, 0.8205 of the screen, with half of the rest below
  // it. On 1536 × 2048 it is 1152 wide, 0.75 of the screen, with 0.125 on either side.
  for (Case c : {Case{1080, 2340, {0, 0.0897436f, 1, 0.8205128f}},
                 Case{1536, 2048, {0.125f, 0, 0.75f, 1}}, Case{1080, 1920, {0, 0, 1, 1}}}) {
    SCOPED_TRACE(c.w);
    screen().SetSize(c.w, c.h);
    camera->viewport_ = {0.3f, 0.3f, 0.1f, 0.1f};  // rewritten every frame, changed or not
    Frames();
    EXPECT_NEAR(camera->viewport_.x, c.viewport.x, 1e-5);
    EXPECT_NEAR(camera->viewport_.y, c.viewport.y, 1e-5);
    EXPECT_NEAR(camera->viewport_.width, c.viewport.width, 1e-5);
    EXPECT_NEAR(camera->viewport_.height, c.viewport.height, 1e-5);
  }
}

}  // namespace
