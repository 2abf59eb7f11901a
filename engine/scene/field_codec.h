// FieldCodec<T>: how a value in a content file becomes a component field of type T. This
// header only declares it, so a class's `Describe` and a type with a codec of its own can name
// it without the JSON library; the engine's codecs and ReadField's definition are in
// engine/scene/field_codecs.h.
//
// A type of the game with its own codec declares the specialisation beside the type and
// defines `Read` in its .cpp:
//
//   template <>
//   struct engine::FieldCodec<SeInfo> {
//     static void Read(const Json& j, SeInfo& v, FieldReader& r);  // throws FieldValueError
//   };
#pragma once

#include "engine/core/json_fwd.h"

namespace engine {

class FieldReader;

template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
// Reads `j` into `field` with FieldCodec<M>. Defined in field_codecs.h: the .cpp that builds a
// class table (the one with IRONSINK_COMPONENT) instantiates it for every field type.
template <class M>
void ReadField(const Json& j, M& field, FieldReader& reader);
}  // namespace detail

}  // namespace engine
