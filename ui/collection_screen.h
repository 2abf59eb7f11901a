// The collection: a screen between stages where the player buys and chooses hole skins and hero
// outfits with the coins earned. While it is open the game is held (engine::Runtime::SetPaused:
// a pending next stage or retry waits, the hole takes no input); closing it lets the game go on
// unless the pause menu or card still shows.
//
// One tile a collection item (flow/collection_catalog.h), named "Tile.<item id>", made from
// `tile_` under `grid_` in the collection's order, `columns_` a row, `tile_step_` apart from
// `first_tile_`. A tile's child "Icon" shows the item's picture (hidden for an item without
// one), and its children "Name" and "Price" the item's name and its price, or `worn_text_` / `owned_text_`; a price
// the coins do not reach shows in `short_color_` (`price_color_` otherwise). A tap on a tile:
// an item owned is worn; one the coins reach is bought and worn at once (PlayerProfile::Buy: the
// coins and the item stored together); one they do not reach does nothing. A second tap on an
// item just bought wears it again and charges nothing. The look shows on the stage at once.
//
// Content: {"type": "CollectionScreen", "screen_": "Collection/Canvas/Screen",
//           "grid_": "Collection/Canvas/Screen/Panel/Grid", "tile_": "templates/collection/tile",
//           "coins_label_": ".../Coins", "columns_": 2, "first_tile_": [-225, 0],
//           "tile_step_": [450, -150], "price_text_": "{price}", "owned_text_": "OWNED",
//           "worn_text_": "WORN", "coins_text_": "{coins} COINS", ...};
// its buttons call "Open" and "Close". Traced as `collection` ("open", "close", "buy" with the
// item, its price and the coins left, "wear" with the item).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class ObjectTemplate;
class TextLabel;
}  // namespace engine
class CollectionCatalog;
struct CollectionItem;

class CollectionScreen : public engine::Component {
 public:
  engine::NodeRef screen_;
  engine::NodeRef grid_;
  std::shared_ptr<const engine::ObjectTemplate> tile_;
  engine::ComponentRef<engine::TextLabel> coins_label_;
  int columns_ = 2;
  engine::Vec2 first_tile_{};
  engine::Vec2 tile_step_{450, -150};
  std::string price_text_ = "{price}";
  std::string owned_text_ = "OWNED";
  std::string worn_text_ = "WORN";
  std::string coins_text_ = "{coins}";
  engine::Color price_color_{1, 0.85f, 0.2f, 1};
  engine::Color short_color_{0.5f, 0.5f, 0.5f, 1};
  engine::Color owned_color_{1, 1, 1, 1};
  engine::Color tile_color_{0.16f, 0.2f, 0.3f, 1};
  engine::Color worn_tile_color_{0.25f, 0.55f, 0.35f, 1};

  bool open() const { return open_; }
  // Holds the game and shows the screen.
  void Open();
  // Hides the screen; the game goes on unless the pause shows.
  void Close();
  // A tap on the tile of item `index` (in the collection's order).
  void Tap(std::size_t index);
  // The tiles, in the collection's order (empty before the first Open).
  std::size_t tile_count() const { return tiles_.size(); }
  engine::Node* tile(std::size_t index) const;

  void HandleCreate();

  static void Describe(engine::ClassBuilder<CollectionScreen>& c);

 private:
  const CollectionCatalog* Catalog();
  void MakeTiles();
  void ShowState();
  void Wear(const CollectionItem& item);

  std::shared_ptr<const CollectionCatalog> catalog_;
  bool catalog_failed_ = false;
  std::vector<engine::NodeRef> tiles_;
  bool open_ = false;
};
