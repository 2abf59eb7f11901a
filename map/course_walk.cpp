/*
 * Follows the arrow cells of a sheet from its start mark and collects the grid positions passed,
 * goal included. One loop carries the state: the current cell, the heading and the set of passed
 * cells, with MapBuilder turning arrow texts into headings and headings into steps.
 */
#include "map/course_walk.h"

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

std::string CellName(int h, int v) {
  return "column " + std::to_string(h) + ", row " + std::to_string(v);
}

}  // namespace

std::vector<MapBuilder::GRID_POS> CourseWalk::Walk(const MapData::SheetInfo& sheet) {
  using DIR = MapBuilder::DIR;
  const std::optional<MapData::CellInfo> start = sheet.FindCell("S→", "S←");
  if (!start)
    throw std::invalid_argument("course walk: the sheet has no start cell (\"S→\" or \"S←\")");

  std::vector<MapBuilder::GRID_POS> cells{{start->column, start->verce}};
  // The start cell counts as passed from the outset, so arrows leading back to it are refused as a
  // circle.
  std::set<std::pair<int, int>> passed{{start->column, start->verce}};
  DIR dir = start->text == "S→" ? DIR::RIGHT : DIR::LEFT;
  int h = start->column, v = start->verce;
  for (;;) {
    const int from_h = h, from_v = v;
    h += MapBuilder::DirH(dir);
    v += MapBuilder::DirV(dir);
    const std::optional<MapData::CellInfo> cell = sheet.GetCell(h, v);
    if (!cell)
      throw std::invalid_argument("course walk: the course leaves the arrows after " +
                                  CellName(from_h, from_v) + " (nothing at " + CellName(h, v) +
                                  ")");
    // This test bounds the loop: a turn that adds no new cell ends the walk.
    if (!passed.insert({h, v}).second)
      throw std::invalid_argument("course walk: the arrows come back to " + CellName(h, v) +
                                  " and never reach the goal");
    cells.emplace_back(h, v);
    if (cell->text == "G") return cells;
    dir = MapBuilder::CheckDirStr(cell->text);
    if (dir == DIR::NONE)
      throw std::invalid_argument("course walk: \"" + cell->text + "\" at " + CellName(h, v) +
                                  " is neither an arrow nor the goal");
  }
}
