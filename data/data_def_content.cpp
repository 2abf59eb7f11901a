/*
 * Parses a definition aside and moves it into place once complete, and maps an endless stage
 * counter onto the loaded list.
 */
#include "data/data_def_content.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

void DataDefContent::Load(const std::string& json_text) {
  nlohmann::json doc = json_read::Parse(json_text, "game-data definition");
  DATA fresh;
  json_read::Read(doc, fresh, json_read::Path{nullptr, "game-data definition", 0});
  data = std::move(fresh);
}

int DataDefContent::CalcStageIndex(int in_index) const {
  if (!data.stage_list) {
    throw std::logic_error("game-data definition: stage_list is not loaded");
  }
  const std::int64_t n = static_cast<std::int64_t>(data.stage_list->size());
  if (in_index < n) return in_index;
  const std::int64_t loop = data.loop_stage_index;
  const std::int64_t range = n - loop;
  // With 10 stages and loop_stage_index 4 the range is 6, so counter 17 gives past 7, offset 1 and
  // index 5.
  const std::int64_t past = in_index - n;
  // Without a loop range the counter goes on unchanged.
  const std::int64_t offset = range == 0 ? past : past % range;
  return static_cast<int>(loop + offset);
}
