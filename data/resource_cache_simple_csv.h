// The CSV-sheet loader: a text loader whose completed reads are books of sheets in JSON
// ({"data_list": [{"name": ..., "data": ["a,b", ...]}, ...]}), turned into `sheets`. Text that
// is not such a book leaves the loader in ERROR and the sheets as they were.
#pragma once

#include <optional>
#include <string>

#include "data/resource_cache_text.h"
#include "data/simple_csv_content.h"

class ResourceCacheSimpleCSV : public ResourceCacheText, public SimpleCsvContent {
 public:
  static void Describe(engine::ClassBuilder<ResourceCacheSimpleCSV>& c) {
    ResourceCacheText::DescribeBase(c);
  }

 protected:
  void AcceptText(const std::optional<std::string>& read) override;
};
