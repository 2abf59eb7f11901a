/*
 * Scales pointer positions to drawable pixels and turns y over by subtracting from the full
 * height.
 */
#include "engine/platform/pointer_mapping.h"

namespace engine {

Vec2 WindowPointToScreen(Vec2 point, Vec2 window_size, Vec2 drawable_size) {
  // A window without size scales by 1, avoiding division by zero.
  float sx = window_size.x > 0 ? drawable_size.x / window_size.x : 1;
  float sy = window_size.y > 0 ? drawable_size.y / window_size.y : 1;
  return {point.x * sx, drawable_size.y - point.y * sy};
}

Vec2 TouchToScreen(Vec2 fraction, Vec2 drawable_size) {
  return {fraction.x * drawable_size.x, (1 - fraction.y) * drawable_size.y};
}

}  // namespace engine
