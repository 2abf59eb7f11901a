/*
 * Runs a screen of tiles on which the player buys and wears catalog items while the game is
 * paused. Opening loads the catalog, builds the tiles if there are none yet, and pauses; a tap on
 * a tile buys the item if it is not owned, then wears it. Ownership, coins and the chosen codes
 * live in the player profile, and the tiles are repainted from it after opening and after each tap
 * that goes through.
 */
#include "ui/collection_screen.h"

#include "engine/assets/assets.h"
#include "engine/core/json.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/object_template.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "flow/collection_catalog.h"
#include "flow/game_view.h"
#include "flow/player_profile.h"
#include "flow/worn_look.h"
#include "ui/pause_menu.h"
#include "ui/stage_hud.h"

IRONSINK_COMPONENT(CollectionScreen);

namespace {

// Replaces only the first occurrence of the placeholder; a text without it comes back unchanged.
// "{price}" with 50 gives "50".
std::string FillCollectionText(std::string text, const std::string& placeholder, int value) {
  const auto at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), std::to_string(value));
  return text;
}

// The profile key under which the choice is kept. Skins have their own key and every other kind
// shares the outfit key, so wearing a skin leaves the chosen outfit alone.
const char* CollectionChosenKey(const CollectionItem& item) {
  return item.kind == CollectionItem::Kind::kSkin ? PlayerProfile::kSkinKey
                                                  : PlayerProfile::kOutfitKey;
}

}  // namespace

void CollectionScreen::Describe(engine::ClassBuilder<CollectionScreen>& c) {
  c.Field("screen_", &CollectionScreen::screen_);
  c.Field("grid_", &CollectionScreen::grid_);
  c.Field("tile_", &CollectionScreen::tile_);
  c.Field("coins_label_", &CollectionScreen::coins_label_);
  c.Field("columns_", &CollectionScreen::columns_);
  c.Field("first_tile_", &CollectionScreen::first_tile_);
  c.Field("tile_step_", &CollectionScreen::tile_step_);
  c.Field("price_text_", &CollectionScreen::price_text_);
  c.Field("owned_text_", &CollectionScreen::owned_text_);
  c.Field("worn_text_", &CollectionScreen::worn_text_);
  c.Field("coins_text_", &CollectionScreen::coins_text_);
  c.Field("price_color_", &CollectionScreen::price_color_);
  c.Field("short_color_", &CollectionScreen::short_color_);
  c.Field("owned_color_", &CollectionScreen::owned_color_);
  c.Field("tile_color_", &CollectionScreen::tile_color_);
  c.Field("worn_tile_color_", &CollectionScreen::worn_tile_color_);
  c.Method("Open", &CollectionScreen::Open);
  c.Method("Close", &CollectionScreen::Close);
}

void CollectionScreen::HandleCreate() {
  if (engine::Node* screen = Resolve(screen_)) screen->SetActive(false);
}

// Loads on first use and keeps the result. A failed load is remembered as well, so the error is
// logged once and later calls return null without trying again.
const CollectionCatalog* CollectionScreen::Catalog() {
  if (catalog_ || catalog_failed_) return catalog_.get();
  try {
    catalog_ = runtime().assets().Load<CollectionCatalog>(CollectionCatalog::kAsset);
  } catch (const engine::AssetError& e) {
    catalog_failed_ = true;
    runtime().log().Error(std::string("collection: ") + e.what() +
                          "; the collection stays closed (mend the collection's content)");
  }
  return catalog_.get();
}

engine::Node* CollectionScreen::tile(std::size_t index) const {
  return index < tiles_.size() ? Resolve(tiles_[index]) : nullptr;
}

void CollectionScreen::MakeTiles() {
  const CollectionCatalog* catalog = Catalog();
  engine::Node* grid = Resolve(grid_);
  // Tiles that already exist are kept, so reopening the screen neither duplicates them nor adds a
  // second click listener.
  if (!catalog || !grid || !tile_ || !tiles_.empty()) return;
  // A column count of zero or less becomes one, since the count is a divisor below.
  const int columns = columns_ > 0 ? columns_ : 1;
  for (std::size_t i = 0; i < catalog->items().size(); ++i) {
    engine::Node* tile = runtime().Instantiate(*tile_, grid);
    if (!tile) continue;
    tile->set_name("Tile." + catalog->items()[i].id);
    // Items fill the grid row by row: with 3 columns, item 7 lands in column 1 of row 2, one
    // horizontal and two vertical steps from the first tile.
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    if (auto* rect = tile->Get<engine::UiRect>())
      rect->SetAnchoredPosition({first_tile_.x + tile_step_.x * static_cast<float>(column),
                                 first_tile_.y + tile_step_.y * static_cast<float>(row)});
    if (engine::Node* name = tile->Find("Name"))
      if (auto* label = name->Get<engine::TextLabel>()) label->SetText(catalog->items()[i].name);
    if (engine::Node* icon = tile->Find("Icon")) {
      const std::string& picture = catalog->items()[i].icon;
      auto* image = icon->Get<engine::Image>();
      if (image && !picture.empty())
        image->sprite_ = std::make_shared<const engine::Sprite>(engine::Sprite{picture});
      // Hides the icon node of an item without a picture, so the template's own image does not
      // show in its place.
      icon->SetActive(image && !picture.empty());
    }
    // The listener holds the item's index and not a pointer to the item; Tap checks the index
    // against the catalog again.
    if (auto* button = tile->Get<engine::Button>()) button->AddClickListener([this, i] { Tap(i); });
    tiles_.push_back(tile);
  }
}

void CollectionScreen::Open() {
  if (open_) return;
  // Without a catalog it returns before anything is shown or paused, so the game carries on.
  if (!Catalog()) return;
  MakeTiles();
  open_ = true;
  if (engine::Node* screen = Resolve(screen_)) screen->SetActive(true);
  runtime().SetPaused(true);
  runtime().TraceEvent("collection", {{"shown", "open"}});
  ShowState();
}

void CollectionScreen::Close() {
  if (!open_) return;
  open_ = false;
  if (engine::Node* screen = Resolve(screen_)) screen->SetActive(false);
  const auto* pause = runtime().scene().FindFirst<PauseMenu>(true);
  // The pause menu may still be showing beneath this screen, so the pause is lifted only if that
  // menu shows nothing or does not exist.
  runtime().SetPaused(pause && pause->shown() != PauseMenu::Shown::kNothing);
  runtime().TraceEvent("collection", {{"shown", "close"}});
}

// An owned item goes straight to being worn. One not yet owned must be bought first, and any
// result other than a purchase ends the tap with nothing worn and the tiles as they were.
void CollectionScreen::Tap(std::size_t index) {
  const CollectionCatalog* catalog = Catalog();
  if (!open_ || !catalog || index >= catalog->items().size()) return;
  const CollectionItem& item = catalog->items()[index];
  auto& profile = runtime().Service<PlayerProfile>();
  if (!OwnsItem(profile, item)) {
    if (profile.Buy(item.id, item.price, CollectionChosenKey(item), item.code) !=
        PlayerProfile::Purchase::kBought)
      return;  // the coins fall short: the greyed price says so
    runtime().TraceEvent("collection",
                         {{"buy", item.id}, {"price", item.price}, {"coins", profile.coins()}});
    // The HUD keeps its own coin display, so it is handed the balance left after the purchase.
    if (auto* hud = runtime().scene().FindFirst<StageHud>(true)) hud->ShowCoins(profile.coins());
  }
  Wear(item);
  ShowState();
}

void CollectionScreen::Wear(const CollectionItem& item) {
  auto& profile = runtime().Service<PlayerProfile>();
  const char* key = CollectionChosenKey(item);
  // Choose is skipped when the profile already holds this code, as when the worn item is tapped
  // again; the trace event and the game view's update still follow.
  if (profile.chosen(key) != item.code) profile.Choose(key, item.code);
  runtime().TraceEvent("collection", {{"wear", item.id}});
  if (auto* view = runtime().scene().FindFirst<GameView>(true)) view->WearLook();
}

// Repaints the coin label and the tiles from the profile. It stores nothing itself, so it must run
// again after any change to coins, ownership or choice.
void CollectionScreen::ShowState() {
  const CollectionCatalog* catalog = Catalog();
  if (!catalog) return;
  const auto& profile = runtime().Service<PlayerProfile>();
  const int coins = profile.coins();
  if (auto* label = Resolve(coins_label_))
    label->SetText(FillCollectionText(coins_text_, "{coins}", coins));
  const WornLook worn = ReadWornLook(profile, *catalog);
  for (std::size_t i = 0; i < tiles_.size() && i < catalog->items().size(); ++i) {
    engine::Node* tile = Resolve(tiles_[i]);
    if (!tile) continue;
    const CollectionItem& item = catalog->items()[i];
    // Compares addresses, not codes, so the worn look has to point into this same catalog's items.
    const bool wearing = &item == worn.skin || &item == worn.outfit;
    const bool owned = OwnsItem(profile, item);
    if (auto* image = tile->Get<engine::Image>())
      image->SetColor(wearing ? worn_tile_color_ : tile_color_);
    engine::Node* price = tile->Find("Price");
    auto* label = price ? price->Get<engine::TextLabel>() : nullptr;
    if (!label) continue;
    // Worn is tested before owned, so a worn item shows the worn text even though it may be owned
    // too; both states share one text colour.
    if (wearing) {
      label->SetText(worn_text_);
      label->SetColor(owned_color_);
    } else if (owned) {
      label->SetText(owned_text_);
      label->SetColor(owned_color_);
    } else {
      label->SetText(FillCollectionText(price_text_, "{price}", item.price));
      // Coins equal to the price count as enough: at a price of 50, 50 coins give the normal
      // colour and 49 the short one.
      label->SetColor(coins >= item.price ? price_color_ : short_color_);
    }
  }
}
