// The course-map sheet data as packaged: every sheet lists its distinct cell texts, and each
// text lists every cell where it stands. Field names are the JSON keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/json_read.h"

struct BlockDataList {
  struct Position {
    std::int32_t x = 0;  // column, 0 at the left
    std::int32_t y = 0;  // row, 0 at the top

    template <typename F>
    void VisitFields(F&& field) {
      field("x", x, json_read::FieldRule::kRequired);
      field("y", y, json_read::FieldRule::kRequired);
    }
  };

  struct Data {
    std::vector<Position> pos_list;  // every cell that holds `text`
    std::string text;

    template <typename F>
    void VisitFields(F&& field) {
      field("pos_list", pos_list);
      field("text", text, json_read::FieldRule::kRequired);
    }
  };

  struct BlockData {
    std::vector<Data> data;  // the distinct cell texts of the sheet
    std::string name;        // the sheet name, used as the map name

    template <typename F>
    void VisitFields(F&& field) {
      field("data", data);
      field("name", name, json_read::FieldRule::kRequired);
    }
  };

  std::vector<BlockData> block_data;  // the sheets, in workbook order

  template <typename F>
  void VisitFields(F&& field) {
    field("block_data", block_data, json_read::FieldRule::kRequired);
  }

  // Reads the sheet data from JSON text. Throws DataFormatError naming what is wrong when the
  // text is not JSON or not of this shape.
  static BlockDataList FromJsonText(const std::string& text);
};
