/*
 * Turns sheet records into flat cell lists and searches them linearly. Loading parses the text,
 * fills a second MapSheets and moves it over this one, so an exception on the way leaves the
 * current sheets alone. Lookups return copies of cells, and the first match in list order wins;
 * that order follows the text entries of the records, not rows or columns.
 */
#include "map/map_sheets.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// substr cuts the count to the text's length, so a text shorter than the prefix compares unequal
// instead of being read past its end; an empty prefix matches every text.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<MapSheets::CellInfo> MapSheets::SheetInfo::GetCell(int h, int v) const {
  // The bounds are exclusive: with cols_count_ 3, column 2 may hold a cell and column 3 is
  // rejected before the scan.
  if (h < 0 || v < 0 || h >= cols_count_ || v >= ver_count_) return std::nullopt;
  for (const CellInfo& cell : cel_list) {
    if (cell.column == h && cell.verce == v) return cell;
  }
  return std::nullopt;
}

std::optional<MapSheets::CellInfo> MapSheets::SheetInfo::FindCell(std::string_view text) const {
  for (const CellInfo& cell : cel_list) {
    if (cell.text == text) return cell;
  }
  return std::nullopt;
}

std::optional<MapSheets::CellInfo> MapSheets::SheetInfo::FindCell(std::string_view text1,
                                                                  std::string_view text2) const {
  for (const CellInfo& cell : cel_list) {
    if (cell.text == text1 || cell.text == text2) return cell;
  }
  return std::nullopt;
}

std::optional<MapSheets::CellInfo> MapSheets::SheetInfo::FindStartCell(
    std::string_view text) const {
  for (const CellInfo& cell : cel_list) {
    if (StartsWith(cell.text, text)) return cell;
  }
  return std::nullopt;
}

std::vector<MapSheets::CellInfo> MapSheets::SheetInfo::FindCellList(std::string_view text) const {
  std::vector<CellInfo> found;
  for (const CellInfo& cell : cel_list) {
    if (cell.text == text) found.push_back(cell);
  }
  return found;
}

std::vector<MapSheets::CellInfo> MapSheets::SheetInfo::FindStartCellList(
    std::string_view text) const {
  std::vector<CellInfo> found;
  for (const CellInfo& cell : cel_list) {
    if (StartsWith(cell.text, text)) found.push_back(cell);
  }
  return found;
}

void MapSheets::Load(const std::string& text) {
  Load(BlockDataList::FromJsonText(text));
}

void MapSheets::Load(BlockDataList block_datas) {
  // Build the new sheets aside and take them only when every sheet converted.
  MapSheets fresh;
  // Moved in first because Setting reads fresh.block_datas_; when Setting throws, the assignment
  // to *this is never reached.
  fresh.block_datas_ = std::move(block_datas);
  fresh.Setting();
  *this = std::move(fresh);
}

std::shared_ptr<MapSheets::SheetInfo> MapSheets::GetSheetInfo(const std::string& sheet_name) const {
  auto it = sheet_list_.find(sheet_name);
  if (it == sheet_list_.end()) throw std::out_of_range("no map sheet named \"" + sheet_name + "\"");
  return it->second;
}

void MapSheets::Setting() {
  constexpr int kLimit = std::numeric_limits<int>::max();  // no room for one more column or row
  sheet_names_.clear();
  sheet_list_.clear();
  for (const BlockDataList::BlockData& block : block_datas_.block_data) {
    if (sheet_list_.contains(block.name)) {
      throw DataFormatError("sheet data: the sheet name \"" + block.name + "\" is repeated");
    }
    sheet_names_.push_back(block.name);
    auto sheet = std::make_shared<SheetInfo>();
    for (const BlockDataList::Data& entry : block.data) {
      for (const BlockDataList::Position& p : entry.pos_list) {
        // Has to come before the + 1 below, which would overflow a signed int at the limit.
        if (p.x < 0 || p.y < 0 || p.x == kLimit || p.y == kLimit) {
          throw DataFormatError("sheet data: sheet \"" + block.name + "\", cell \"" + entry.text +
                                "\" has an invalid position (" + std::to_string(p.x) + ", " +
                                std::to_string(p.y) + ")");
        }
        // The count is the largest index plus one: cells at x 0 and 4 give cols_count_ 5. A sheet
        // without cells keeps 0, so GetCell answers empty for every position.
        sheet->cols_count_ = std::max(sheet->cols_count_, p.x + 1);
        sheet->ver_count_ = std::max(sheet->ver_count_, p.y + 1);
        sheet->cel_list.emplace_back(p.x, p.y, entry.text);
      }
    }
    sheet_list_.emplace(block.name, std::move(sheet));
  }
}
