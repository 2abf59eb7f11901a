#include "engine/view/camera.h"

#include <cmath>
#include <numbers>

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/view/screen.h"

namespace engine {

Mat4 Camera::ViewMatrix() const {
  return Mat4::Rotation(node().rotation().Inverse()) * Mat4::Translation(-node().position());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return orthographic_ ? Mat4::Orthographic(orthographic_size_, aspect, near_, far_)
                       : Mat4::Perspective(field_of_view_, aspect, near_, far_);
}

Rect Camera::PixelViewport(Vec2 s) const {
  return {viewport_.x * s.x, viewport_.y * s.y, viewport_.width * s.x, viewport_.height * s.y};
}

float Camera::Aspect(Vec2 screen_size) const {
  Rect px = PixelViewport(screen_size);
  return px.height > 0 ? px.width / px.height : 1.0f;
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 screen_size) const {
  Vec3 view = ViewMatrix().TransformPoint(world);
  Vec4 clip = ProjectionMatrix(Aspect(screen_size)) * Vec4{view.x, view.y, view.z, 1};
  float w = clip.w;
  if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  Rect px = PixelViewport(screen_size);
  return {px.x + (clip.x / w + 1) * 0.5f * px.width, px.y + (clip.y / w + 1) * 0.5f * px.height,
          view.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen, Vec2 screen_size) const {
  Rect px = PixelViewport(screen_size);
  float aspect = Aspect(screen_size);
  float ndc_x = px.width > 0 ? (screen.x - px.x) / px.width * 2 - 1 : 0;
  float ndc_y = px.height > 0 ? (screen.y - px.y) / px.height * 2 - 1 : 0;
  Vec3 view;
  if (orthographic_) {
    view = {ndc_x * orthographic_size_ * aspect, ndc_y * orthographic_size_, screen.z};
  } else {
    float half = field_of_view_ * 0.5f * std::numbers::pi_v<float> / 180.0f;
    float t = std::tan(half);
    view = {ndc_x * screen.z * t * aspect, ndc_y * screen.z * t, screen.z};
  }
  return node().position() + node().rotation().Rotate(view);
}

Vec2 Camera::EngineScreenSize() const {
  if (!has_runtime()) return {Screen::kDefaultWidth, Screen::kDefaultHeight};
  return runtime().Service<Screen>().size();
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
  return WorldToScreen(world, EngineScreenSize());
}
Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  return ScreenToWorld(screen, EngineScreenSize());
}

Camera* Camera::Main(const Scene& scene) {
  // The draw registry holds exactly the enabled cameras of active nodes, in tree order.
  if (Runtime* runtime = scene.runtime()) {
    if (DrawRegistry* registry = runtime->FindService<DrawRegistry>()) {
      registry->Order();
      for (Camera* c : registry->cameras())
        if (c->node().tag() == kMainCameraTag) return c;
      return nullptr;
    }
  }
  for (Camera* c : scene.FindAll<Camera>())
    if (c->is_active_and_enabled() && c->node().tag() == kMainCameraTag) return c;
  return nullptr;
}

void Camera::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void Camera::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

IRONSINK_COMPONENT(Camera);

}  // namespace engine
