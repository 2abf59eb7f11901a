// Content codecs the UI adds: a sprite by its image asset's path.
#pragma once

#include <memory>

#include "engine/assets/sprite.h"
#include "engine/scene/field_codec.h"

namespace engine {

// A sprite is written as its image asset's path; the file must exist.
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
  static void Read(const Json& j, std::shared_ptr<const Sprite>& v, FieldReader& r);
};

}  // namespace engine
