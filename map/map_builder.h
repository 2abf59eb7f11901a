// Turns one sheet of the course map into scene content: an empty grid of the sheet's size, the
// start and goal cells, a copy of an object template at every cell whose text names one (the
// table of MapObjectSetting, templates under MapControll's "Sources", copies under its
// "Clones"), and the path lists of dpos_list handed to MapControll as key-frame lists. It also
// carries the direction words of course cells ("←", "↑", "→", "↓"), their grid steps and the
// rotations of straight and curved course pieces, for callers that walk the arrows.
//
// MapBuilder, MapObjectSetting and MapControll sit on one node; the map data is the MapData on
// the child "MapData" of GlobalObject "SystemCore". Call ClearAll before the first Create.
//
// Failures throw before anything changes but the two camera anchors: Create throws
// std::logic_error when the builder has no map data or path controller, std::out_of_range
// when the name is no sheet, std::length_error when the sheet is larger than the grid limits
// below, and std::invalid_argument when a path name of dpos_list is already in the
// controller's paths (or its list is empty).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "map/map_data.h"

class MapControll;

class MapBuilder : public engine::Component {
 public:
  enum class DIR : std::int32_t { NONE = 0, LEFT = 1, RIGHT = 2, UP = 3, DOWN = 4 };

  struct GRID_ITEM_COURCE {
    DIR dir_in = DIR::NONE;   // where the course enters the cell
    DIR dir_out = DIR::NONE;  // where it leaves
    engine::Vec3 center_pos;  // the cell's centre
  };

  struct GRID_ITEM {
    std::vector<GRID_ITEM_COURCE> cource_list;  // the course passages through the cell
  };

  struct GRID_POS {
    int h = -1;  // column
    int v = -1;  // row
    GRID_POS(int _h, int _v) : h(_h), v(_v) {}
    bool operator==(const GRID_POS&) const = default;
  };

  // The largest course grid built: a sheet wider or taller, or with more cells in all, is
  // refused (the grid holds one entry per cell, about 24 bytes each).
  static constexpr int kMaxGridSide = 1024;
  static constexpr long long kMaxGridCells = 1 << 20;

  // Distance between neighbouring cells in scene units (the per-cell object size adjustment).
  float object_space_ = 1.0f;
  // Filled by callers that walk the course: grid coordinates and path position lists by name.
  std::map<std::string, std::vector<GRID_POS>> gridpos_list;
  std::map<std::string, std::vector<engine::Vec3>> dpos_list;
  engine::Vec3 vy{0, 1, 0};  // the axis of the direction rotations

  engine::Node* GetBuildingCameraPosition() const { return Resolve(building_camera_position); }
  engine::Node* GetBuildingCameraPosition2() const { return Resolve(building_camera_position2); }

  // Init, then forgets the current map: no start or goal, an empty grid, no lists. The path
  // controller and the copies placed earlier are left to MapControll::ClearAll.
  void ClearAll();
  // Builds the map of that name.
  void Create(const std::string& map_name);
  // The local position under "Clones" of column c, row v: (s c, -s v, 0) with s =
  // object_space_.
  engine::Vec3 CalcPos(int c, int v) const;

  // type_name -> map names in the controller's name_type_map_ (a repeated name is appended
  // again).
  void AddTypeName(const std::string& type_name, const std::string& map_name);

  // The direction word of a cell text ("→" is RIGHT, anything else, "S→" too, is NONE), and
  // its column and row steps (rows grow downward).
  static DIR CheckDirStr(std::string_view s);
  static int DirH(DIR dir);
  static int DirV(DIR dir);
  // The turn about vy of a straight piece (90 degrees across, 0 along the columns) and of a
  // curved piece entering with dir_in and leaving with dir_out.
  engine::Quat GetStraightDirRot(DIR dir) const;
  engine::Quat GetCurveDirRot(DIR dir_in, DIR dir_out) const;
  static float CurveDirDegrees(DIR dir_in, DIR dir_out);

  const std::optional<MapData::CellInfo>& cell_start() const { return cell_start_; }
  const std::optional<MapData::CellInfo>& cell_goal() const { return cell_goal_; }
  // Rows first, columns second.
  const std::vector<std::vector<GRID_ITEM>>& map_grid_data() const { return map_grid_data_; }

  static void Describe(engine::ClassBuilder<MapBuilder>& c) {
    c.Field("object_space_", &MapBuilder::object_space_);
    c.Method("ClearAll", &MapBuilder::ClearAll);
    c.Method("Create", &MapBuilder::Create);
  }

 private:
  void Init();
  void CreateMapObject(const MapData::SheetInfo& sheet);
  void PlaceCopy(engine::Node& source, const MapData::CellInfo& cell);

  // The path controller on this node and the map data on the persistent core, found by Init.
  engine::ComponentRef<MapControll> map_controll_;
  engine::ComponentRef<MapData> map_data_;
  std::optional<MapData::CellInfo> cell_start_;
  std::optional<MapData::CellInfo> cell_goal_;
  engine::NodeRef building_camera_position;
  engine::NodeRef building_camera_position2;
  std::vector<std::vector<GRID_ITEM>> map_grid_data_;
};
