#include "engine/view/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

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

namespace {

// The camera's place in a depth-first walk of the scene: the sibling index (plus one) of every
// node from the top down to its own, a 0, then its index among the node's components. Places
// compare as sequences.
std::vector<std::size_t> TreePlace(const Camera& camera) {
  std::vector<std::size_t> place;
  for (const Node* n = &camera.node(); n; n = n->parent())
    place.push_back(n->sibling_index() + 1);
  std::reverse(place.begin(), place.end());
  place.push_back(0);
  const Node& node = camera.node();
  std::size_t index = 0;
  while (index < node.component_count() && node.component(index) != &camera)
    ++index;
  place.push_back(index);
  return place;
}

}  // namespace

Camera* Camera::Main(const Scene& scene) {
  // The draw registry holds exactly the enabled cameras of active nodes, though not in tree
  // order between its orderings: of the tagged ones, the first in tree order is looked for
  // here, so that asking for the main camera never sorts the renderer's lists.
  if (Runtime* runtime = scene.runtime()) {
    if (const DrawRegistry* registry = runtime->FindService<DrawRegistry>()) {
      Camera* first = nullptr;
      std::vector<std::size_t> first_place;
      for (Camera* c : registry->cameras()) {
        if (c->node().tag() != kMainCameraTag) continue;
        if (!first) {
          first = c;
          continue;
        }
        if (first_place.empty()) first_place = TreePlace(*first);
        std::vector<std::size_t> place = TreePlace(*c);
        if (place < first_place) first = c, first_place = std::move(place);
      }
      return first;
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
