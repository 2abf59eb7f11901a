// Loading a 1 MB course-sheet text into the map sheets, next to a bare JSON parse of the same
// text: the conversion should cost at most as much again as the parse.
#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "map/map_sheets.h"

namespace {

constexpr std::size_t kTargetBytes = 1 << 20;

// Sheets of 24 x 24 cells with a course of arrows, marks and objects, until the text is 1 MB.
const std::string& SheetText() {
  static const std::string text = [] {
    const char* const kTexts[] = {"←", "↑", "→", "↓", "S→", "G", "箱", "支柱", "支柱-2", "箱-A"};
    nlohmann::json doc = {{"block_data", nlohmann::json::array()}};
    for (int sheet = 0; doc.dump().size() < kTargetBytes; ++sheet) {
      nlohmann::json data = nlohmann::json::array();
      for (int t = 0; t < 10; ++t) {
        nlohmann::json pos_list = nlohmann::json::array();
        for (int y = 0; y < 24; ++y) {
          for (int x = 0; x < 24; ++x) {
            if ((x * 7 + y * 13 + sheet) % 10 == t) pos_list.push_back({{"x", x}, {"y", y}});
          }
        }
        data.push_back({{"pos_list", pos_list}, {"text", kTexts[t]}});
      }
      doc["block_data"].push_back({{"data", data}, {"name", "course_" + std::to_string(sheet)}});
    }
    return doc.dump();
  }();
  return text;
}

void BM_MapSheetsLoad(benchmark::State& state) {
  const std::string& text = SheetText();
  for (auto _ : state) {
    MapSheets sheets;
    sheets.Load(text);
    benchmark::DoNotOptimize(sheets.GetSheetNames().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MapSheetsLoad)->Unit(benchmark::kMillisecond);

void BM_JsonParseOnly(benchmark::State& state) {
  const std::string& text = SheetText();
  for (auto _ : state) {
    nlohmann::json doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
