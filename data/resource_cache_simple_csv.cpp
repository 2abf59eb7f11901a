/*
 * Parses each completed text into sheets first; a read without text leaves them unchanged.
 */
#include "data/resource_cache_simple_csv.h"

#include "engine/scene/class_table.h"

IRONSINK_COMPONENT(ResourceCacheSimpleCSV);

void ResourceCacheSimpleCSV::AcceptText(const std::optional<std::string>& read) {
  if (read) LoadBook(*read);  // throws before anything changes
  ResourceCacheText::AcceptText(read);
}
