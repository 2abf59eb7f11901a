// A hand-authored table from text keys to sprites. Keys compare as exact, case-sensitive text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/sprite.h"

namespace AppScript::Data {

class StringSprites {
 public:
  struct StringSpriteData {
    std::string key;
    engine::SpriteRef sprite;
  };

  // The table's records in authored order; may be absent.
  std::optional<std::vector<StringSpriteData>> data;

  // The sprite of the first record with this key, or an empty reference.
  engine::SpriteRef Get(std::string_view key) const;
};

}  // namespace AppScript::Data
