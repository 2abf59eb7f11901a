// The course of a sheet as the cells it passes, from the start mark to the goal: the walk
// leaves the start cell ("S→" heads right, "S←" left) and from each arrow cell ("←", "↑",
// "→", "↓") steps one cell the way the arrow points, until it reaches the goal "G".
//
// Failures throw std::invalid_argument naming the cell: a sheet without a start mark, a step
// onto a cell that is neither an arrow nor the goal (or off the sheet), and a walk that comes
// back to a cell it has passed (a circle of arrows would never reach the goal).
#pragma once

#include <vector>

#include "map/map_builder.h"
#include "map/map_data.h"

class CourseWalk {
 public:
  // Start cell first, goal cell last.
  static std::vector<MapBuilder::GRID_POS> Walk(const MapData::SheetInfo& sheet);
};
