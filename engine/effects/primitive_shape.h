// The built-in shapes a renderer can show. Stored as their number in content files.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class PrimitiveShape {
  kBox = 0,
  kSphere = 1,
  kCylinder = 2,
  kCapsule = 3,
  kPlane = 4,
  kDisc = 5
};

// "box", "sphere", "cylinder", "capsule", "plane", "disc".
const char* PrimitiveShapeName(PrimitiveShape shape);
std::optional<PrimitiveShape> PrimitiveShapeByName(std::string_view name);

}  // namespace engine
