// CSV books (sheets of comma-separated rows in JSON): refused text leaves the loaded sheets
// whole; what loads, loads again the same, and every sheet is rectangular.
#include "data/simple_csv_content.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  SimpleCsvContent content;
  content.LoadBook(R"({"data_list": [{"name": "a", "data": ["x-1,y", "\"q,r\""]}]})");
  const std::string before = fuzz::FingerprintOf(content.sheets);
  try {
    content.LoadBook(text);
  } catch (const DataFormatError&) {
    fuzz::Check(fuzz::FingerprintOf(content.sheets) == before,
                "a refused book changed the loaded sheets");
    return 0;
  }
  for (const auto& sheet : content.sheets)
    for (const auto& row : sheet.data_table)
      fuzz::Check(static_cast<std::int32_t>(row.size()) == sheet.cols_cnt,
                  "a row of sheet \"" + sheet.name + "\" is not cols_cnt wide");
  SimpleCsvContent again;
  again.LoadBook(text);
  fuzz::Check(fuzz::FingerprintOf(again.sheets) == fuzz::FingerprintOf(content.sheets),
              "a book loaded twice differs");
  return 0;
}
