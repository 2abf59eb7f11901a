// Spreadsheet-like sheets: named tables of rows of cells. Each cell keeps its text and, when the
// text has a hyphen with text on both sides, the two halves split at the first hyphen. This is
// the content of the CSV loader component, which adds only the loading. Field names are the JSON
// keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_read.h"

class SimpleCsvContent {
 public:
  struct SHEET_CELL {
    std::string txt;    // the whole text
    std::string txt_0;  // before the first hyphen, or the whole text
    std::string txt_1;  // after the first hyphen, or ""

    // A cell for `_txt`: "ab-cd-ef" splits into "ab" and "cd-ef"; a text whose hyphen is first
    // or last, or that has none, is not split, nor is one with a line break after its first
    // hyphen. Any length of text is fine (the split does not recurse).
    static SHEET_CELL CreateCell(const std::string& _txt);

    template <typename F>
    void VisitFields(F&& field) {
      field("txt", txt);
      field("txt_0", txt_0);
      field("txt_1", txt_1);
    }
  };

  struct SHEET {
    std::string name;
    std::int32_t cols_cnt = 0;
    std::vector<std::vector<SHEET_CELL>> data_table;  // row by row

    template <typename F>
    void VisitFields(F&& field) {
      field("name", name);
      field("cols_cnt", cols_cnt);
      field("data_table", data_table);
    }
  };

  struct IN_SHEET {
    std::string name;
    std::optional<std::vector<std::string>> data;  // the rows as texts; may be absent

    template <typename F>
    void VisitFields(F&& field) {
      field("name", name);
      field("data", data);
    }
  };

  struct IN_BOOK {
    std::vector<IN_SHEET> data_list;

    template <typename F>
    void VisitFields(F&& field) {
      field("data_list", data_list);
    }
  };

  std::vector<SHEET> sheets;

  // The cells of one row of comma-separated text. A cell may be quoted ("a,b"), with "" for a
  // quote inside; a trailing line break is dropped.
  static std::vector<std::string> SplitRow(std::string_view row);
  // A sheet from rows of comma-separated text. `cols_cnt` is the widest row's cell count and
  // shorter rows are filled with empty cells, so every row has `cols_cnt` cells.
  static SHEET CreateSheet(const IN_SHEET& in_sheet);
  // Reads a book of sheets from JSON text into `sheets`, replacing them. Throws DataFormatError
  // naming what is wrong; the sheets loaded before then stay as they were.
  void LoadBook(const std::string& json_text);
};
