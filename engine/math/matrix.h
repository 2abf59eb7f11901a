// A 4x4 matrix of floats stored column by column (element (row r, column c) at m[c * 4 + r]),
// the layout the graphics library takes as is. Points are columns: world = M * local.
//
// Projections map the view space of a camera (x right, y up, z forward) to clip space with x, y
// and z from -1 to 1 after the divide by w, z = -1 at the near plane.
#pragma once

#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Rotation(Quat q);
  static Mat4 Scale(Vec3 s);
  // Translation * Rotation * Scale: scales first, then turns, then moves.
  static Mat4 TranslationRotationScale(Vec3 t, Quat q, Vec3 s);
  // A perspective projection with a vertical field of view in degrees and aspect = width /
  // height.
  static Mat4 Perspective(float fov_degrees, float aspect, float near_plane, float far_plane);
  // An orthographic projection; `half_height` is half the visible height in world units.
  static Mat4 Orthographic(float half_height, float aspect, float near_plane, float far_plane);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  // M * (p, 1) without the divide by w.
  Vec3 TransformPoint(Vec3 p) const;
  // M * (v, 0): directions are turned and scaled, not moved.
  Vec3 TransformDirection(Vec3 v) const;
  // The inverse; the identity for a singular matrix.
  Mat4 Inverse() const;
  bool operator==(const Mat4&) const = default;
};

}  // namespace engine
