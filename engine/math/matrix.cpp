/*
 * Builds and applies 4x4 transforms. Each factory starts from the identity that a default Mat4
 * holds and writes the cells that differ; Perspective clears it first. Since points are columns,
 * the rightmost factor of a product acts first. Code goes through at(row, column), apart from
 * Inverse and the fill in Perspective, which work on the raw array.
 */
#include "engine/math/matrix.h"

#include <cmath>
#include <numbers>

namespace engine {

// The offset sits in the last column, which is multiplied by w. TransformPoint passes w = 1 and so
// moves, TransformDirection passes w = 0 and so does not.
Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Needs a unit quaternion: Rotate does not normalise, so another length would bring scaling or
// skew into the columns.
Mat4 Mat4::Rotation(Quat q) {
  // The columns are the turned axes, whatever the quaternion's own conventions.
  Vec3 axes[3] = {q.Rotate(Vec3::Right()), q.Rotate(Vec3::Up()), q.Rotate(Vec3::Forward())};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  return r;
}

// A zero component makes the matrix singular, for which Inverse returns the identity. An odd
// number of negative components mirrors.
Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// With t = (5, 0, 0), 90 degrees about y and s = (2, 2, 2), the point (1, 0, 0) is scaled to (2,
// 0, 0), turned to (0, 0, -2) and moved to (5, 0, -2).
Mat4 Mat4::TranslationRotationScale(Vec3 t, Quat q, Vec3 s) {
  return Translation(t) * Rotation(q) * Scale(s);
}

// Needs n and f to differ and aspect to be nonzero, since both are divided by. With n = 1 and f =
// 3 the z row is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
Mat4 Mat4::Perspective(float fov_degrees, float aspect, float n, float f) {
  float half = fov_degrees * 0.5f * std::numbers::pi_v<float> / 180.0f;
  float focal = 1.0f / std::tan(half);
  Mat4 r;
  // Clears the identity's diagonal, as a 1 left at (3, 3) would add to w.
  r.m.fill(0);
  r.at(0, 0) = focal / aspect;
  r.at(1, 1) = focal;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  // Copies view z into w, so the later divide shrinks things with distance.
  r.at(3, 2) = 1.0f;
  return r;
}

// Keeps the identity's last row, so w stays 1 and the divide changes nothing. With n = 1 and f =
// 3, z becomes z - 2, which takes 1 to -1 and 3 to 1.
Mat4 Mat4::Orthographic(float half_height, float aspect, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 1.0f / (half_height * aspect);
  r.at(1, 1) = 1.0f / half_height;
  r.at(2, 2) = 2.0f / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// Sums into a separate result, so a matrix can be multiplied by itself or assigned its own
// product.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += at(row, k) * o.at(k, c);
      r.at(row, c) = sum;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int row = 0; row < 4; ++row)
    out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
  return {out[0], out[1], out[2], out[3]};
}

// Fits matrices whose last row is 0, 0, 0, 1. For a projection, use the Vec4 product and divide by
// its w.
Vec3 Mat4::TransformPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

Vec3 Mat4::TransformDirection(Vec3 v) const {
  Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
  return {r.x, r.y, r.z};
}

// Adjugate divided by determinant. The sixteen assignments below fill each cell of inv once,
// before it is read.
Mat4 Mat4::Inverse() const {
  // Cofactors of the column-major array, as in the usual closed form.
  const auto& a = m;
  std::array<float, 16> inv;
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Column 0 of the matrix times row 0 of the adjugate, which reuses four cofactors already
  // computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute, so tiny scales count as singular too: a uniform scale of 1e-7 has
  // determinant 1e-21. The caller gets no other sign of failure than the identity.
  if (std::fabs(det) < 1e-20f) return Identity();
  Mat4 r;
  for (int i = 0; i < 16; ++i)
    r.m[i] = inv[i] / det;
  return r;
}

}  // namespace engine
