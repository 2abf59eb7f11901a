/*
 * Resets the name table to its two fixed entries, however often Init runs.
 */
#include "map/map_object_setting.h"

#include "engine/scene/class_table.h"

IRONSINK_COMPONENT(MapObjectSetting);

void MapObjectSetting::Init() {
  obj_name_map_.Clear();
  obj_name_map_.Set("箱", "Block");
  obj_name_map_.Set("支柱", "Strut");
}
