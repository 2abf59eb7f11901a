// The table from course-cell texts to the names of the object templates under the course's
// "Sources" node, kept in insertion order. Init resets it to "箱" -> "Block" and
// "支柱" -> "Strut"; callers may add entries until the next Init.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "util/insertion_ordered_map.h"

class MapObjectSetting : public engine::Component {
 public:
  using NameMap = InsertionOrderedMap<std::string, std::string>;

  void Init();
  NameMap& GetObjNameMap() { return obj_name_map_; }

  static void Describe(engine::ClassBuilder<MapObjectSetting>& c) {
    c.Method("Init", &MapObjectSetting::Init);
  }

 private:
  NameMap obj_name_map_;
};
