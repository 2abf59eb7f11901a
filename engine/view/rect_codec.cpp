/*
 * Reads four floats into a rectangle, checking the size before assigning, so a rejected value
 * leaves the target unchanged.
 */
#include "engine/view/rect_codec.h"

#include "engine/scene/field_codecs.h"

namespace engine {

void FieldCodec<Rect>::Read(const Json& j, Rect& v, FieldReader&) {
  auto a = detail::JsonFloats<4>(j);
  if (a[2] < 0 || a[3] < 0)
    throw FieldValueError("a rectangle's width and height must not be negative");
  v = {a[0], a[1], a[2], a[3]};
}

}  // namespace engine
