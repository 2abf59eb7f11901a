/*
 * Finds a sprite by scanning the records in order, so an earlier duplicate key wins.
 */
#include "util/data/int_sprites.h"

namespace AppScript::Data {

engine::SpriteRef IntSprites::Get(std::int32_t key) const {
  if (!data) return nullptr;
  for (const IntSpriteData& record : *data) {
    if (record.key == key) return record.sprite;
  }
  return nullptr;
}

}  // namespace AppScript::Data
