// Small value types for 2D, 3D and 4D vectors of 32-bit floats.
#pragma once

#include <cmath>

namespace engine {

// Components start at 0. The arithmetic returns new values; += and -= are written through + and -,
// so each rule is stated once.
struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // No check for zero: dividing by it gives infinities or NaN.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  // Exact comparison without tolerance, so results that differ by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
};

// Serves for points, directions, scales and Euler angles alike; nothing in the type tells them
// apart.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  constexpr float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  // Perpendicular to both inputs and zero when they are parallel. Right x Up gives (0, 0, 1),
  // which is Forward; swapping the operands flips the sign.
  constexpr Vec3 Cross(Vec3 o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  // Component-by-component product.
  constexpr Vec3 Scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  float Length() const { return std::sqrt(Dot(*this)); }
  // Saves the square root when lengths are just compared; the limit must then be squared too.
  constexpr float SquaredLength() const { return Dot(*this); }
  // The unit vector in this direction; the zero vector when the length is 1e-5 or less.
  Vec3 Normalized() const {
    // A NaN length fails the comparison below, so it also yields the zero vector.
    float len = Length();
    return len > 1e-5f ? *this / len : Vec3{};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // t is not clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  // These three axes fix the frame: Mat4::Rotation turns them to get its columns.
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

// Lets the factor stand on the left as well.
constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

// w starts at 0, so a point has to be given w = 1 explicitly or translations will not move it.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

// A colour with red, green, blue and alpha from 0 to 1.
struct Color {
  // Opaque white by default. The constructors do not clamp, so the range is up to the caller.
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
