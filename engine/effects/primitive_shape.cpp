/*
 * Converts shapes to names and back through one table indexed by the enum's number.
 */
#include "engine/effects/primitive_shape.h"

namespace engine {

namespace {
// The order must match the enum values, and both loops' bound of 6 the table's length.
constexpr const char* kNames[] = {"box", "sphere", "cylinder", "capsule", "plane", "disc"};
}

const char* PrimitiveShapeName(PrimitiveShape shape) {
  int i = static_cast<int>(shape);
  return i >= 0 && i < 6 ? kNames[i] : "unknown";
}

std::optional<PrimitiveShape> PrimitiveShapeByName(std::string_view name) {
  for (int i = 0; i < 6; ++i)
    if (name == kNames[i]) return static_cast<PrimitiveShape>(i);
  return std::nullopt;
}

}  // namespace engine
