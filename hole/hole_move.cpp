#include "hole/hole_move.h"

#include <algorithm>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "hole/steering_keys.h"

engine::Vec2 HoleMove::GetKeyBoardAxis() const {
  return SteeringKeyAxis(runtime().input());
}

engine::Vec3 HoleMove::PointerWorld(const engine::Camera& camera) const {
  engine::Vec2 p = runtime().input().PointerPosition();
  return camera.ScreenToWorld(engine::Vec3{p.x, p.y, 1});
}

engine::Vec2 HoleMove::GetDragAxis() {
  // A main camera made after the first frame is picked up here; without one there is no
  // world point under the finger.
  // The same goes for one made after the camera it used was destroyed.
  engine::Camera* camera = Resolve(_camera);
  if (!camera) {
    camera = engine::Camera::Main(runtime().scene());
    _camera = camera;
  }
  if (!camera || !(dragDistance > 0)) return {0, 0};
  const engine::Input& input = runtime().input();
  if (input.PointerPressed()) _startMousePos = PointerWorld(*camera);
  if (!input.PointerHeld()) return {0, 0};
  engine::Vec3 p = PointerWorld(*camera);
  engine::Vec3 to_finger = p - _startMousePos;
  float length = to_finger.Length();
  if (length > dragDistance) {
    engine::Vec3 direction = length > 0.00001f ? to_finger / length : engine::Vec3{};
    _startMousePos = p - direction * dragDistance;
  }
  return {std::clamp((p.x - _startMousePos.x) / dragDistance, -1.0f, 1.0f),
          std::clamp((p.y - _startMousePos.y) / dragDistance, -1.0f, 1.0f)};
}

void HoleMove::HandleFirstFrame() {
  _camera = engine::Camera::Main(runtime().scene());
}

void HoleMove::HandleFrame() {
  engine::Vec2 axis = GetKeyBoardAxis();
  if (axis.x == 0 && axis.y == 0) axis = GetDragAxis();
  float step = speed * runtime().time().delta();
  node().SetPosition(node().position() + engine::Vec3{axis.x, 0, axis.y} * step);
}

IRONSINK_COMPONENT(HoleMove);
