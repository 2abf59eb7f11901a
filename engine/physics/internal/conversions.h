// Values between the engine's math types and the simulation library's, and the checks the
// world makes on values coming in.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Equal bit for bit, so that a refused NaN is not seen as new again and again.
inline bool SameBits(Vec3 a, Vec3 b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

}  // namespace engine::physics_detail
