// Content files write a rectangle as [x, y, width, height].
#pragma once

#include "engine/math/rect.h"
#include "engine/scene/field_codec.h"

namespace engine {

template <>
struct FieldCodec<Rect> {
  // Throws FieldValueError on a negative width or height.
  static void Read(const Json& j, Rect& v, FieldReader&);
};

}  // namespace engine
