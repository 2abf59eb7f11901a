/*
 * Fills the sheet component from the packaged text or from text the caller holds; both ways parse
 * through the same MapSheets::Load.
 */
#include "map/map_data.h"

#include "engine/assets/assets.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

IRONSINK_COMPONENT(MapData);

void MapData::StartLoading() {
  auto text = runtime().assets().ReadText("output");
  if (!text) throw engine::AssetError("map data: no text asset \"output\" in the assets");
  sheets_.Load(*text);
}

void MapData::LoadText(const std::string& text) {
  sheets_.Load(text);
}
