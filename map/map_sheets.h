// The course-map sheets converted for lookups: each sheet becomes a flat list of its non-empty
// cells, found by name, by cell text or by position. This is the whole logic of the map-data
// component; the component loads the text asset and hands the text to Load.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/block_data_list.h"

class MapSheets {
 public:
  struct CellInfo {
    int column = -1;
    int verce = -1;  // the row
    std::string text;

    CellInfo() = default;
    CellInfo(int col, int ver, std::string t) : column(col), verce(ver), text(std::move(t)) {}
    bool operator==(const CellInfo&) const = default;
  };

  struct SheetInfo {
    // One more than the largest column and row of the sheet's cells: every cell lies inside.
    int cols_count_ = 0;
    int ver_count_ = 0;
    // The non-empty cells: by text entry first, by position within an entry second.
    std::vector<CellInfo> cel_list;

    // The first cell at column h and row v; empty outside the sheet or where no cell stands.
    std::optional<CellInfo> GetCell(int h, int v) const;
    // The first cell whose text equals `text`.
    std::optional<CellInfo> FindCell(std::string_view text) const;
    // The first cell whose text equals either text; neither has precedence.
    std::optional<CellInfo> FindCell(std::string_view text1, std::string_view text2) const;
    // The first cell whose text begins with `text`.
    std::optional<CellInfo> FindStartCell(std::string_view text) const;
    // Every cell whose text equals `text`, in list order.
    std::vector<CellInfo> FindCellList(std::string_view text) const;
    // Every cell whose text begins with `text`, in list order.
    std::vector<CellInfo> FindStartCellList(std::string_view text) const;
  };

  // Reads the sheet data from JSON text and rebuilds every sheet. Throws DataFormatError naming
  // what is wrong (not JSON, a wrong shape, a negative position, a repeated sheet name); the
  // sheets loaded before stay exactly as they were.
  void Load(const std::string& text);
  // The same from records already read.
  void Load(BlockDataList block_datas);

  // The sheet names in workbook order (the live list).
  const std::vector<std::string>& GetSheetNames() const { return sheet_names_; }
  // The sheet of that name: the live object, which a caller may keep; a later Load builds new
  // sheets and leaves the ones handed out as they were. Throws std::out_of_range naming the
  // sheet when there is none.
  std::shared_ptr<SheetInfo> GetSheetInfo(const std::string& sheet_name) const;

  const BlockDataList& block_datas() const { return block_datas_; }

 private:
  // Rebuilds the names and sheets from block_datas_.
  void Setting();

  BlockDataList block_datas_;
  std::vector<std::string> sheet_names_;
  std::map<std::string, std::shared_ptr<SheetInfo>, std::less<>> sheet_list_;
};
