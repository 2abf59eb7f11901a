/*
 * Points the loader at one fixed asset and parses its text before the base class stores it.
 */
#include "data/data_def.h"

#include "engine/scene/class_table.h"

IRONSINK_COMPONENT(DataDef);

void DataDef::StartLoading() {
  asset_path = "data_def_rel";
  StartRead();
  BeginRead();
}

void DataDef::AcceptText(const std::optional<std::string>& read) {
  if (read) Load(*read);  // throws before `data` changes
  ResourceCacheText::AcceptText(read);
}
