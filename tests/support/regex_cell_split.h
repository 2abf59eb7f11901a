// The CSV book's cell split as the loader first wrote it, with regular expressions: the
// reference the loader's own split is checked against (tests) and measured against (bench).
// It recurses once per character, so it is only for short cells and these two uses.
#pragma once

#include <regex>
#include <string>

#include "data/simple_csv_content.h"

namespace test_support {

inline SimpleCsvContent::SHEET_CELL RegexCellSplit(const std::string& txt) {
  static const std::regex kSplittable("^[^\\-]+\\-.+$");
  static const std::regex kFromFirstHyphen("\\-.+$");
  static const std::regex kUpToFirstHyphen("^[^\\-]+\\-");
  SimpleCsvContent::SHEET_CELL cell;
  cell.txt = txt;
  if (std::regex_search(txt, kSplittable)) {
    cell.txt_0 = std::regex_replace(txt, kFromFirstHyphen, "");
    cell.txt_1 = std::regex_replace(txt, kUpToFirstHyphen, "");
  } else {
    cell.txt_0 = txt;
  }
  return cell;
}

}  // namespace test_support
