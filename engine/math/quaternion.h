// Rotations as unit quaternions. Axes: x right, y up, z forward (a left-handed frame), and a
// positive angle turns clockwise when seen looking along the axis. Euler angles are in degrees
// and are applied z first, then x, then y.
#pragma once

#include "engine/math/vector.h"

namespace engine {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat FromEuler(Vec3 degrees);
  // The rotation whose forward axis is `forward` and whose up axis leans toward `up`.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  static Quat Slerp(Quat a, Quat b, float t);

  Quat operator*(Quat o) const;
  Vec3 Rotate(Vec3 v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vec3 ToEuler() const;
  float Dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
};

}  // namespace engine
