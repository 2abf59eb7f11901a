/*
 * Finds a text key's sprite by a linear scan, comparing without copying the key.
 */
#include "util/data/string_sprites.h"

namespace AppScript::Data {

engine::SpriteRef StringSprites::Get(std::string_view key) const {
  if (!data) return nullptr;
  for (const StringSpriteData& record : *data) {
    if (record.key == key) return record.sprite;
  }
  return nullptr;
}

}  // namespace AppScript::Data
