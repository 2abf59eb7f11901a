// Moves its node over the ground with the keys W, A, S, D (or the arrows) or with a floating
// on-screen stick:
// the stick's centre is where the finger went down and trails the finger once it is dragged
// further than dragDistance. Keys win over the stick.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class HoleMove : public engine::Component {
 public:
  float speed = 0.1f;         // world units a second at full deflection
  float dragDistance = 0.1f;  // world distance of full deflection

  // W / S give y +1 / -1, D / A give x +1 / -1; W wins over S and D over A. The arrow keys
  // count as the letters (SteeringKeyAxis).
  engine::Vec2 GetKeyBoardAxis() const;
  // The stick's deflection, each component in [-1, 1]; (0, 0) while the pointer is up.
  engine::Vec2 GetDragAxis();

  engine::Vec3 stick_anchor() const { return _startMousePos; }

  void HandleFirstFrame();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<HoleMove>& c) {
    c.Field("speed", &HoleMove::speed);
    c.Field("dragDistance", &HoleMove::dragDistance);
  }

 private:
  engine::Vec3 PointerWorld(const engine::Camera& camera) const;

  engine::Vec3 _startMousePos{};
  engine::ComponentRef<engine::Camera> _camera;
};
