// The CSV book's cell split on a 1 MB sheet: the loader's split against the regular-expression
// split it replaced (same patterns, same results on short cells), in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "data/simple_csv_content.h"
#include "tests/support/regex_cell_split.h"

namespace {

using SHEET_CELL = SimpleCsvContent::SHEET_CELL;

// About 1 MB of cells of 2 to 24 characters, a third of them with hyphens.
std::vector<std::string> MegabyteOfCells() {
  std::mt19937 random(1);
  std::vector<std::string> cells;
  std::size_t bytes = 0;
  const std::string letters = "abcdefghij0123456789 ";
  while (bytes < (1u << 20)) {
    std::string cell;
    const std::size_t length = 2 + random() % 23;
    for (std::size_t i = 0; i < length; ++i)
      cell += (random() % 9 == 0) ? '-' : letters[random() % letters.size()];
    bytes += cell.size() + 1;
    cells.push_back(std::move(cell));
  }
  return cells;
}

void BM_SplitMegabyte_Scan(benchmark::State& state) {
  const auto cells = MegabyteOfCells();
  for (auto _ : state)
    for (const std::string& c : cells)
      benchmark::DoNotOptimize(SHEET_CELL::CreateCell(c));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_SplitMegabyte_Scan)->Unit(benchmark::kMillisecond);

void BM_SplitMegabyte_Regex(benchmark::State& state) {
  const auto cells = MegabyteOfCells();
  for (auto _ : state)
    for (const std::string& c : cells)
      benchmark::DoNotOptimize(test_support::RegexCellSplit(c));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_SplitMegabyte_Regex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
