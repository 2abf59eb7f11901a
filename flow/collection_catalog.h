// The collection's content (assets/collection/items.json): the hole skins and hero outfits the
// player can buy, in the order the collection screen lists them.
//
//   {"items": [{"id": "hole_lava", "code": 3, "kind": "skin", "name": "LAVA", "price": 60,
//               "icon": "ui/collection/hole_lava", "model": "models/hole_skins/lava"},
//              {"id": "outfit_boxer", "code": 103, "kind": "outfit", "name": "BOXER",
//               "price": 80, "pieces": [{"bone": "hand_r", "model": "models/outfits/a.glb"}]}]}
//
// `id` names the item in the profile's keys, `code` (a whole number above 0, never reused) is
// what the profile keeps for the chosen skin and outfit. A skin shows `model` in place of the
// hole's own; an outfit hangs each piece's model on the hero's node named `bone`. `icon`, which
// may be left out, is the image its tile shows (tools/make_collection_icons.py draws them). The
// first item of each kind priced 0 is the look a new profile wears; every item priced 0 is owned
// from the start. Each kind needs one. Every fault throws AssetError naming the file and the
// field; FromAsset also refuses an icon that is no image asset.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Assets;
}

struct OutfitPiece {
  std::string bone;
  std::string model;
};

struct CollectionItem {
  enum class Kind { kSkin, kOutfit };
  std::string id;
  int code = 0;
  Kind kind = Kind::kSkin;
  std::string name;
  int price = 0;
  std::string icon;                 // the picture on its tile (an image asset), or none
  std::string model;                // a skin's hole model
  std::vector<OutfitPiece> pieces;  // an outfit's pieces
};

class CollectionCatalog {
 public:
  static constexpr const char* kAsset = "collection/items.json";

  static std::shared_ptr<CollectionCatalog> FromAsset(engine::Assets& assets,
                                                      const std::string& path);
  static std::shared_ptr<CollectionCatalog> Parse(const std::string& text, const std::string& file);

  const std::vector<CollectionItem>& items() const { return items_; }
  const CollectionItem* Find(const std::string& id) const;
  // The item of `kind` with `code`, or null.
  const CollectionItem* FindCode(CollectionItem::Kind kind, int code) const;
  // The look a new profile wears.
  const CollectionItem& Default(CollectionItem::Kind kind) const;

 private:
  std::vector<CollectionItem> items_;
};
