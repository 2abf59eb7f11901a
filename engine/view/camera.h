// A camera on a scene node: it looks along its node's forward axis (x right, y up, z forward),
// with a perspective or an orthographic projection, into a viewport rectangle of the screen
// given in fractions (0 to 1, origin at the bottom-left).
//
// Screen points are pixels with the origin at the bottom-left and y up; their z is the distance
// in front of the camera along its forward axis (negative behind it).
#pragma once

#include <string_view>

#include "engine/math/matrix.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/view/rect_codec.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  bool orthographic_ = false;
  float field_of_view_ = 60;     // vertical, in degrees
  float orthographic_size_ = 5;  // half the visible height, in world units
  Rect viewport_{0, 0, 1, 1};    // fractions of the screen
  float depth_ = 0;              // cameras draw from the lowest depth up
  float near_ = 0.3f;
  float far_ = 1000;

  // The view matrix: world to the camera's view space (the node's scale is not applied).
  Mat4 ViewMatrix() const;
  // The projection for a viewport of this width / height.
  Mat4 ProjectionMatrix(float aspect) const;
  // The viewport in pixels on a screen of `screen_size`.
  Rect PixelViewport(Vec2 screen_size) const;
  float Aspect(Vec2 screen_size) const;

  // World point to screen point on a screen of `screen_size` pixels.
  Vec3 WorldToScreen(Vec3 world, Vec2 screen_size) const;
  // Screen point (x, y pixels; z the distance in front of the camera) to world point.
  Vec3 ScreenToWorld(Vec3 screen, Vec2 screen_size) const;
  // The same on the engine's screen (engine::Screen).
  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;

  // The first enabled camera, in scene order, whose node is tagged "MainCamera"; null when
  // there is none.
  static Camera* Main(const Scene& scene);

  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<Camera>& c) {
    c.Field("orthographic_", &Camera::orthographic_);
    c.Field("field_of_view_", &Camera::field_of_view_);
    c.Field("orthographic_size_", &Camera::orthographic_size_);
    c.Field("viewport_", &Camera::viewport_);
    c.Field("depth_", &Camera::depth_);
    c.Field("near_", &Camera::near_);
    c.Field("far_", &Camera::far_);
  }

 private:
  Vec2 EngineScreenSize() const;

  bool registered_ = false;
};

}  // namespace engine
