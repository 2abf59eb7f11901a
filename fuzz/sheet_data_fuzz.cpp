// Course-map sheet data (the packaged "output"): refused text leaves the loaded sheets whole;
// what loads, loads again the same.
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_check.h"
#include "map/map_sheets.h"

namespace {

// Feeds the sheet names, then each sheet's size and cells in stored order, so a change of order
// counts as a difference too.
std::string Print(const MapSheets& sheets) {
  fuzz::Fingerprint f;
  f.Add(sheets.GetSheetNames());
  for (const std::string& name : sheets.GetSheetNames()) {
    const auto sheet = sheets.GetSheetInfo(name);
    f.AddRaw(std::to_string(sheet->cols_count_) + "x" + std::to_string(sheet->ver_count_));
    for (const auto& cell : sheet->cel_list)
      f.AddRaw(std::to_string(cell.column) + "," + std::to_string(cell.verce) + "," + cell.text);
  }
  return f.str();
}

// The packaged sheets are read and loaded on the first call only; the static local keeps them for
// the inputs that follow.
MapSheets& Loaded() {
  static MapSheets sheets = [] {
    MapSheets s;
    std::ifstream in(IRONSINK_SOURCE_ASSETS "/output.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    s.Load(text.str());
    return s;
  }();
  return sheets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  MapSheets& sheets = Loaded();
  const std::string before = Print(sheets);
  // The input goes into a copy, not into the static sheets that later inputs start from.
  MapSheets copy = sheets;
  try {
    copy.Load(text);
  } catch (const DataFormatError&) {
    fuzz::Check(Print(copy) == before, "refused sheet data changed the loaded sheets");
    return 0;
  }
  // This one starts empty while the copy started with the packaged sheets, so equality also
  // demands that a successful load keeps nothing of the earlier content.
  MapSheets again;
  again.Load(text);
  fuzz::Check(Print(again) == Print(copy), "sheet data loaded twice differs");
  return 0;
}
