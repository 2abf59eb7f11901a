/*
 * Turns a JSON book into sheets whose rows all have the same width. LoadBook builds every sheet
 * aside and replaces the old ones at the end, so a throw on the way leaves them whole.
 */
#include "data/simple_csv_content.h"

#include <algorithm>
#include <utility>

SimpleCsvContent::SHEET_CELL SimpleCsvContent::SHEET_CELL::CreateCell(const std::string& _txt) {
  // The split of the patterns ^[^-]+-.+$ (to test), -.+$ and ^[^-]+- (to cut), found by one
  // scan instead of a regular expression, whose matcher recurses once per character: text
  // before the first hyphen, and after it one or more characters none of which ends a line
  // ("." matches neither '\n' nor '\r').
  SHEET_CELL cell;
  cell.txt = _txt;
  const std::size_t hyphen = _txt.find('-');
  // "ab-c-d" splits into "ab" and "c-d", while "-5" and "a-" stay whole in txt_0.
  const bool splits = hyphen != std::string::npos && hyphen > 0 && hyphen + 1 < _txt.size() &&
                      _txt.find_first_of("\r\n", hyphen + 1) == std::string::npos;
  if (splits) {
    cell.txt_0 = _txt.substr(0, hyphen);
    cell.txt_1 = _txt.substr(hyphen + 1);
  } else {
    cell.txt_0 = _txt;
  }
  return cell;
}

std::vector<std::string> SimpleCsvContent::SplitRow(std::string_view row) {
  // The order matters: taking '\n' first exposes the '\r' of a "\r\n" ending.
  if (!row.empty() && row.back() == '\n') row.remove_suffix(1);
  if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < row.size(); ++i) {
    char ch = row[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, so "a""b" yields a"b.
      if (ch == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        cell += ch;
      }
    } else if (ch == '"' && cell.empty()) {
      // A quote opens a quoted part only while the cell is still empty; in a"b it is an ordinary
      // character.
      quoted = true;
    } else if (ch == ',') {
      cells.push_back(std::move(cell));
      cell.clear();
    } else {
      cell += ch;
    }
  }
  // The last cell has no comma after it, so it is added here. An empty row thus gives one empty
  // cell, and "a," gives two cells.
  cells.push_back(std::move(cell));
  return cells;
}

SimpleCsvContent::SHEET SimpleCsvContent::CreateSheet(const IN_SHEET& in_sheet) {
  SHEET sheet;
  sheet.name = in_sheet.name;
  if (!in_sheet.data) return sheet;
  size_t cols = 0;
  for (const std::string& row : *in_sheet.data) {
    std::vector<SHEET_CELL> cells;
    for (const std::string& text : SplitRow(row))
      cells.push_back(SHEET_CELL::CreateCell(text));
    cols = std::max(cols, cells.size());
    sheet.data_table.push_back(std::move(cells));
  }
  for (std::vector<SHEET_CELL>& cells : sheet.data_table) {
    // Rows of 2 and 4 cells both end up with 4, so a column index below cols_cnt is valid in every
    // row.
    cells.resize(cols, SHEET_CELL::CreateCell(""));
  }
  sheet.cols_cnt = static_cast<std::int32_t>(cols);
  return sheet;
}

void SimpleCsvContent::LoadBook(const std::string& json_text) {
  nlohmann::json doc = json_read::Parse(json_text, "CSV book");
  IN_BOOK book;
  json_read::Read(doc, book, json_read::Path{nullptr, "CSV book", 0});
  std::vector<SHEET> fresh;
  fresh.reserve(book.data_list.size());
  for (const IN_SHEET& in_sheet : book.data_list)
    fresh.push_back(CreateSheet(in_sheet));
  sheets = std::move(fresh);
}
