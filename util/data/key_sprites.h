// A hand-authored table from keys of any type to sprites. Lookups walk the records in order and
// answer the first match; a missing key or an absent table answers an empty reference.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/sprite.h"

namespace AppScript::Data {

template <typename T>
class KeySprites {
 public:
  struct SpritesData {
    T key{};
    engine::SpriteRef sprite;
  };

  virtual ~KeySprites() = default;

  // The table's records in authored order; may be absent.
  std::optional<std::vector<SpritesData>> data;

  engine::SpriteRef Get(const T& key) const {
    if (!data) return nullptr;
    for (const SpritesData& record : *data) {
      if (KeyEqual(record.key, key)) return record.sprite;
    }
    return nullptr;
  }

 protected:
  // Whether a record's key `a` equals the requested key `b`: the key type's value equality.
  // A key that can be empty (a pointer or an optional) never matches while empty.
  virtual bool KeyEqual(const T& a, const T& b) const {
    if constexpr (std::is_constructible_v<bool, const T&> && !std::is_arithmetic_v<T>) {
      if (!static_cast<bool>(a)) return false;
    }
    return a == b;
  }
};

}  // namespace AppScript::Data
