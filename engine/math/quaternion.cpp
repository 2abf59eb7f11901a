/*
 * Builds, combines and applies rotations held as quaternions. Rotate, ToEuler and Slerp rely on
 * unit length without checking it; AngleAxis delivers it for a usable axis, and Normalized
 * restores it after drift. Euler angles go in as a product of three axis turns and come back by
 * reading where the axes end up.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// Brings an angle into [0, 360). fmod keeps the sign, so -90 stays -90 and then becomes 270.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative angle can round to 360 itself, so values this close to a full
  // turn become 0.
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}
}  // namespace

// An axis too short to normalise becomes zero, leaving just w; Rotate then returns vectors
// unchanged.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromEuler(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

// The product turns by o first, then by this one, so swapping the factors generally gives another
// rotation.
Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * inverse(q) into two cross products. For 90 degrees about y, (0, 0, 1) gives t =
// (1.41, 0, 0) and the result (1, 0, 0).
Vec3 Quat::Rotate(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = u.Cross(v) * 2.0f;
  return v + t * w + u.Cross(t);
}

Quat Quat::Normalized() const {
  float len = std::sqrt(Dot(*this));
  if (len < 1e-8f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::ToEuler() const {
  // Inverse of FromEuler's y * x * z order.
  Vec3 f = Rotate({0, 0, 1});
  Vec3 r = Rotate({1, 0, 0});
  Vec3 u = Rotate({0, 1, 0});
  // Rounding can push the sine just past 1, where asin would return NaN.
  float sx = std::clamp(-f.y, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // Within about 0.26 degrees of straight up or down, f.x, f.z, r.y and u.y are all near 0 and
  // atan2 would read noise.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(f.x, f.z);
    ez = std::atan2(r.y, u.y);
  } else {
    // Gimbal lock: fold the roll into the heading.
    ey = std::atan2(-r.z, r.x);
    ez = 0;
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f == Vec3{}) return Identity();
  // Zero when up is parallel to forward. The next line then tries the z axis, and the one after
  // takes x when forward lies along z as well.
  Vec3 r = up.Cross(f).Normalized();
  if (r == Vec3{}) r = Vec3{0, 0, 1}.Cross(f).Normalized();
  if (r == Vec3{}) r = Vec3{1, 0, 0};
  Vec3 u = f.Cross(r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // The trace equals 4w² - 1. The branches pick a component that is not small, so that s, four
  // times that component, is a good divisor.
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = a.Dot(b);
  // q and -q are the same rotation; flipping one takes the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 1.8 degrees between the quaternions, sin(theta) nears 0 and the division loses
  // precision, so a normalised straight blend stands in.
  if (d > 0.9995f) {
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return q.Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace engine
