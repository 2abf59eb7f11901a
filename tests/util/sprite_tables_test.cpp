/*
 * Checks the sprite lookup of the integer, text and generic tables: each holds a list of key and
 * sprite records, and Get answers the first record whose key matches, or null. The generic table
 * leaves the comparison to a virtual function, so a derived class here changes how keys match
 * without touching the lookup.
 */
#include <cctype>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "util/data/int_sprites.h"
#include "util/data/key_sprites.h"
#include "util/data/string_sprites.h"

namespace {

using AppScript::Data::IntSprites;
using AppScript::Data::KeySprites;
using AppScript::Data::StringSprites;

// Each call makes a new object, so a check can tell which record was answered.
engine::SpriteRef MakeSprite(const std::string& path) {
  return std::make_shared<const engine::Sprite>(engine::Sprite{path});
}

TEST(SpriteTablesTest, IntTableAnswersTheFirstRecordOfAKey) {
  IntSprites table;
  EXPECT_EQ(table.Get(3), nullptr);  // absent table
  auto first = MakeSprite("a"), second = MakeSprite("b"), other = MakeSprite("c");
  // Key 3 appears twice; the later record is never reached.
  table.data = {{1, other}, {3, first}, {3, second}};
  EXPECT_EQ(table.Get(3), first);
  EXPECT_EQ(table.Get(1), other);
  EXPECT_EQ(table.Get(2), nullptr);
}

TEST(SpriteTablesTest, StringTableComparesWholeTextCaseSensitively) {
  StringSprites table;
  EXPECT_EQ(table.Get("Icon"), nullptr);  // absent table
  auto icon = MakeSprite("icon");
  table.data = {{"Icon", icon}, {"Icons", MakeSprite("icons")}};
  EXPECT_EQ(table.Get("Icon"), icon);
  EXPECT_EQ(table.Get("icon"), nullptr);
  // A beginning of a stored key is not a match.
  EXPECT_EQ(table.Get("Ico"), nullptr);
}

// A concrete table with its own key equality.
class CaseFoldSprites : public KeySprites<std::string> {
 protected:
  bool KeyEqual(const std::string& a, const std::string& b) const override {
    // Besides settling unequal texts early, this keeps b[i] within range in the loop.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // The cast is needed because std::tolower is undefined for negative values, which a plain
      // char may hold.
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  }
};

TEST(SpriteTablesTest, GenericTableUsesTheDerivedKeyEquality) {
  KeySprites<std::string> plain;
  CaseFoldSprites folded;
  auto star = MakeSprite("star");
  plain.data = {{"Star", star}};
  folded.data = {{"Star", star}};
  // Both tables hold the same record, so only the key comparison can make the difference.
  EXPECT_EQ(plain.Get("star"), nullptr);
  EXPECT_EQ(folded.Get("star"), star);
  EXPECT_EQ(KeySprites<int>{}.Get(0), nullptr);  // absent table
}

TEST(SpriteTablesTest, EmptyGenericKeyNeverMatches) {
  KeySprites<std::shared_ptr<int>> table;
  auto key = std::make_shared<int>(7);
  auto for_empty = MakeSprite("empty"), for_key = MakeSprite("key");
  // A record with an empty key is stored on purpose: Get(nullptr) must not answer it, though the
  // keys are equal.
  table.data = {{nullptr, for_empty}, {key, for_key}};
  EXPECT_EQ(table.Get(nullptr), nullptr);
  EXPECT_EQ(table.Get(key), for_key);
}

}  // namespace
