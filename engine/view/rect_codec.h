// Content files write a rectangle as [x, y, width, height].
#pragma once

#include "engine/math/rect.h"
#include "engine/scene/field_codecs.h"

namespace engine {

template <>
struct FieldCodec<Rect> {
  static void Read(const Json& j, Rect& v, FieldReader&) {
    auto a = detail::JsonFloats<4>(j);
    if (a[2] < 0 || a[3] < 0)
      throw FieldValueError("a rectangle's width and height must not be negative");
    v = {a[0], a[1], a[2], a[3]};
  }
};

}  // namespace engine
