// Raw CSV rows (one a line) as the book loader splits them: rows split into cells, cells split
// at their first hyphen. Nothing is refused; the split halves always rebuild the cell's text.
#include <string_view>

#include "data/simple_csv_content.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  SimpleCsvContent::IN_SHEET in{"rows", std::vector<std::string>{}};
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view row = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    in.data->emplace_back(row);
    text.remove_prefix(row.size());
  }
  const SimpleCsvContent::SHEET sheet = SimpleCsvContent::CreateSheet(in);
  fuzz::Check(sheet.data_table.size() == in.data->size(), "a row went missing");
  for (const auto& row : sheet.data_table) {
    fuzz::Check(static_cast<std::int32_t>(row.size()) == sheet.cols_cnt, "a row is not full");
    for (const auto& cell : row) {
      if (cell.txt_1.empty()) {
        fuzz::Check(cell.txt_0 == cell.txt, "an unsplit cell lost its text");
      } else {
        fuzz::Check(cell.txt_0 + "-" + cell.txt_1 == cell.txt, "the halves differ from the cell");
        fuzz::Check(!cell.txt_0.empty() && cell.txt_0.find('-') == std::string::npos,
                    "not split at the first hyphen");
      }
    }
  }
  const SimpleCsvContent::SHEET again = SimpleCsvContent::CreateSheet(in);
  fuzz::Check(fuzz::FingerprintOf(again) == fuzz::FingerprintOf(sheet), "rows split twice differ");
  return 0;
}
