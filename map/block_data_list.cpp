/*
 * Parses the text first, then fills the list through its VisitFields templates.
 */
#include "map/block_data_list.h"

BlockDataList BlockDataList::FromJsonText(const std::string& text) {
  nlohmann::json doc = json_read::Parse(text, "sheet data");
  BlockDataList list;
  json_read::Read(doc, list, json_read::Path{nullptr, "sheet data", 0});
  return list;
}
