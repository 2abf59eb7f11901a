/*
 * Turns the collection's JSON text into a checked, ordered item list and answers lookups on it.
 * FromAsset reads the text and hands it to Parse, which checks the items one by one and then the
 * list as a whole; FromAsset adds the one check that needs the asset store. A failed check throws,
 * so a caller gets a complete catalog or none. Lookups scan in file order and hand out pointers or
 * references into the catalog's own vector, so these are good only while the catalog lives.
 */
#include "flow/collection_catalog.h"

#include <set>

#include "engine/animation/json_fields.h"
#include "engine/assets/assets.h"
#include "engine/core/json.h"

std::shared_ptr<CollectionCatalog> CollectionCatalog::FromAsset(engine::Assets& assets,
                                                                const std::string& path) {
  auto text = assets.ReadText(path);
  if (!text) throw engine::AssetError("no collection \"" + path + "\"");
  auto catalog = Parse(*text, path);
  // This check sits outside Parse because Parse works from text alone, without an asset store. An
  // item without an icon passes.
  for (const CollectionItem& item : catalog->items())
    if (!item.icon.empty() && !assets.Locate(item.icon))
      throw engine::AssetError(path + ": item \"" + item.id + "\": no image asset \"" + item.icon +
                               "\" for its icon (draw it with tools/make_collection_icons.py)");
  return catalog;
}

std::shared_ptr<CollectionCatalog> CollectionCatalog::Parse(const std::string& text,
                                                            const std::string& file) {
  using engine::Json;
  using engine::JsonFields;
  JsonFields in(file);
  Json j = in.Parse(text);
  in.Object(j, "");
  const Json& items = in.List(in.Required(j, "items", ""), "items");
  auto catalog = std::make_shared<CollectionCatalog>();
  // Both sets span the whole list, not one kind: a skin with code 3 keeps any outfit from using 3.
  std::set<std::string> ids;
  std::set<int> codes;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string base = JsonFields::Item("items", i);
    const Json& ij = in.Object(items[i], base);
    CollectionItem item;
    item.id = in.Text(in.Required(ij, "id", base), JsonFields::Join(base, "id"));
    // insert(...).second is false when the id is already in the set, so one expression both
    // records the id and detects a duplicate.
    if (item.id.empty() || !ids.insert(item.id).second)
      in.Fail(JsonFields::Join(base, "id"), "expected a name no other item has");
    item.code = in.Whole(in.Required(ij, "code", base), JsonFields::Join(base, "code"));
    if (item.code <= 0 || !codes.insert(item.code).second)
      in.Fail(JsonFields::Join(base, "code"), "expected a number above 0 no other item has");
    const std::string kind = in.Text(in.Required(ij, "kind", base), JsonFields::Join(base, "kind"));
    if (kind == "skin")
      item.kind = CollectionItem::Kind::kSkin;
    else if (kind == "outfit")
      item.kind = CollectionItem::Kind::kOutfit;
    else
      in.Fail(JsonFields::Join(base, "kind"), "expected \"skin\" or \"outfit\"");
    item.name = in.Text(in.Required(ij, "name", base), JsonFields::Join(base, "name"));
    item.price = in.Whole(in.Required(ij, "price", base), JsonFields::Join(base, "price"));
    if (item.price < 0) in.Fail(JsonFields::Join(base, "price"), "expected 0 or more");
    if (ij.contains("icon")) {
      item.icon = in.Text(ij["icon"], JsonFields::Join(base, "icon"));
      // CheckPath knows only the path; catching its error and failing again adds the file and the
      // field to the message.
      try {
        engine::Assets::CheckPath(item.icon);
      } catch (const engine::AssetError& e) {
        in.Fail(JsonFields::Join(base, "icon"), e.what());
      }
    }
    // Only the fields of the item's own kind are read, so the kind has to be settled first. A
    // "pieces" entry on a skin is ignored, as is a "model" on an outfit.
    if (item.kind == CollectionItem::Kind::kSkin) {
      item.model = in.Text(in.Required(ij, "model", base), JsonFields::Join(base, "model"));
    } else {
      const std::string pbase = JsonFields::Join(base, "pieces");
      const Json& pieces = in.List(in.Required(ij, "pieces", base), pbase);
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string kbase = JsonFields::Item(pbase, k);
        const Json& pj = in.Object(pieces[k], kbase);
        OutfitPiece piece;
        piece.bone = in.Text(in.Required(pj, "bone", kbase), JsonFields::Join(kbase, "bone"));
        piece.model = in.Text(in.Required(pj, "model", kbase), JsonFields::Join(kbase, "model"));
        item.pieces.push_back(std::move(piece));
      }
    }
    catalog->items_.push_back(std::move(item));
  }
  // This waits until the list is complete because the free item may stand anywhere in it. Skins
  // priced 60 and 0 pass; skins priced 60 and 80 fail. Default relies on this check.
  for (auto kind : {CollectionItem::Kind::kSkin, CollectionItem::Kind::kOutfit}) {
    bool found = false;
    for (const CollectionItem& item : catalog->items_)
      found = found || (item.kind == kind && item.price == 0);
    if (!found)
      in.Fail("items", kind == CollectionItem::Kind::kSkin
                           ? "no skin priced 0 for a new profile to wear"
                           : "no outfit priced 0 for a new profile to wear");
  }
  return catalog;
}

const CollectionItem* CollectionCatalog::Find(const std::string& id) const {
  for (const CollectionItem& item : items_)
    if (item.id == id) return &item;
  return nullptr;
}

// The kind is compared as well as the code, so a skin's code asked for as an outfit gives null
// instead of the wrong sort of item.
const CollectionItem* CollectionCatalog::FindCode(CollectionItem::Kind kind, int code) const {
  for (const CollectionItem& item : items_)
    if (item.kind == kind && item.code == code) return &item;
  return nullptr;
}

// With two free skins the earlier one in the file wins, so reordering the items can change the
// look of a new profile.
const CollectionItem& CollectionCatalog::Default(CollectionItem::Kind kind) const {
  for (const CollectionItem& item : items_)
    if (item.kind == kind && item.price == 0) return item;
  return items_.front();  // Parse makes sure of one of each kind
}
