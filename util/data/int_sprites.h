// A hand-authored table from integer keys to sprites.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/sprite.h"

namespace AppScript::Data {

class IntSprites {
 public:
  struct IntSpriteData {
    std::int32_t key = 0;
    engine::SpriteRef sprite;
  };

  // The table's records in authored order; may be absent.
  std::optional<std::vector<IntSpriteData>> data;

  // The sprite of the first record with this key, or an empty reference.
  engine::SpriteRef Get(std::int32_t key) const;
};

}  // namespace AppScript::Data
