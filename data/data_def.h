// The game-data definition loader: a text loader whose completed reads fill `data` from the
// packaged definition "data_def_rel" (or whatever asset_path names). A definition that is not
// JSON of the definition's shape leaves the loader in ERROR and `data` as it was.
#pragma once

#include <optional>
#include <string>

#include "data/data_def_content.h"
#include "data/resource_cache_text.h"

class DataDef : public ResourceCacheText, public DataDefContent {
 public:
  // Points the loader at "data_def_rel", calls StartRead (whose record is not used; it throws
  // as StartRead does when "output" is missing) and starts reading the definition. The state
  // is READING until the read completes; `data` changes only then.
  void StartLoading();

  static void Describe(engine::ClassBuilder<DataDef>& c) {
    ResourceCacheText::DescribeBase(c);
    c.Method("StartLoading", &DataDef::StartLoading);
  }

 protected:
  void AcceptText(const std::optional<std::string>& read) override;
};
