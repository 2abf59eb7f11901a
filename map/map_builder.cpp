/*
 * Builds a course in two passes: Create first checks the references, the sheet's size and every
 * path list, and only then fills the grid, places template copies and hands the key-frame lists to
 * the controller. ClearAll must run first, because it finds the components Create works with, and
 * since it also empties dpos_list, callers fill their paths between the two calls. The static
 * direction helpers keep no state and serve callers that step through arrow cells.
 */
#include "map/map_builder.h"

#include <stdexcept>
#include <string>

#include "data/global_object.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "map/key_frame_list.h"
#include "map/map_controll.h"
#include "map/map_object_setting.h"
#include "map/template_source.h"

IRONSINK_COMPONENT(MapBuilder);

void MapBuilder::Init() {
  map_controll_ = node().Get<MapControll>();
  if (auto* setting = node().Get<MapObjectSetting>()) setting->Init();
  // Dropped before the lookup, so a core or child that is gone leaves a null reference for Create
  // to refuse, not the previous map data.
  map_data_.reset();
  if (GlobalObject* core = GlobalObject::GetInstance("SystemCore")) {
    if (engine::Node* holder = core->node().Find("MapData")) map_data_ = holder->Get<MapData>();
  }
}

void MapBuilder::ClearAll() {
  Init();
  cell_start_.reset();
  cell_goal_.reset();
  map_grid_data_.clear();
  gridpos_list.clear();
  dpos_list.clear();
}

void MapBuilder::Create(const std::string& map_name) {
  building_camera_position.reset();
  building_camera_position2.reset();
  MapData* map_data = Resolve(map_data_);
  MapControll* map_controll = Resolve(map_controll_);
  if (!map_data)
    throw std::logic_error(
        "course builder: no map data (GlobalObject \"SystemCore\" with a child \"MapData\"); "
        "call ClearAll first");
  if (!map_controll) throw std::logic_error("course builder: no MapControll on its node");
  std::shared_ptr<MapData::SheetInfo> sheet = map_data->GetSheetInfo(map_name);
  const long long cols = sheet->cols_count_, rows = sheet->ver_count_;
  // The product is taken in long long, so large counts cannot overflow int. A sheet of 1024 by
  // 1024 holds 1048576 cells, exactly the limit, and passes.
  if (cols > kMaxGridSide || rows > kMaxGridSide || cols * rows > kMaxGridCells)
    throw std::length_error("course builder: the sheet \"" + map_name + "\" is " +
                            std::to_string(cols) + " columns by " + std::to_string(rows) +
                            " rows; a course grid is at most " + std::to_string(kMaxGridSide) +
                            " cells a side and " + std::to_string(kMaxGridCells) +
                            " cells in all (a cell far out in the sheet makes it that large)");
  // Check the path lists before anything is placed, so a refused build leaves no half course.
  std::map<std::string, KeyFrameList::List> paths;
  // A name already in the controller has to be refused here, because the emplace at the end would
  // silently keep the old list. Create leaves dpos_list filled, so a second Create with the same
  // paths throws until the controller is cleared.
  for (const auto& [name, positions] : dpos_list) {
    if (map_controll->pos_list_map_.contains(name))
      throw std::invalid_argument("course builder: the path \"" + name +
                                  "\" is already in the course; clear the course first");
    if (positions.empty())
      throw std::invalid_argument("course builder: the path \"" + name + "\" has no points");
    // Points (0,0,0), (2,0,0), (2,-2,0) become key frames at distances 0, 2 and 4.
    paths.emplace(name, KeyFrameList::CreateFromPosList(positions));
  }

  map_grid_data_.assign(sheet->ver_count_, std::vector<GRID_ITEM>(sheet->cols_count_));
  cell_start_ = sheet->FindCell("S→", "S←");
  cell_goal_ = sheet->FindCell("G");
  CreateMapObject(*sheet);
  for (auto& [name, list] : paths)
    map_controll->pos_list_map_.emplace(name, std::move(list));
}

void MapBuilder::CreateMapObject(const MapData::SheetInfo& sheet) {
  auto* setting = node().Get<MapObjectSetting>();
  MapControll* map_controll = Resolve(map_controll_);
  if (!map_controll) return;
  engine::Node* sources = map_controll->sources();
  engine::Node* clones = map_controll->clones();
  // Without these nodes or the settings no copies are placed, but Create still completes with its
  // grid, marks and paths.
  if (!setting || !sources || !clones) return;
  for (const auto& [cell_text, template_name] : setting->GetObjNameMap()) {
    engine::Node* source = sources->Find(template_name);
    if (!source) continue;
    // Start and goal marks get one copy each, even when the sheet repeats them; other texts get a
    // copy at every matching cell.
    if (cell_text == "S→" || cell_text == "S←" || cell_text == "G") {
      if (auto cell = sheet.FindCell(cell_text)) PlaceCopy(*source, *cell);
    } else {
      for (const MapData::CellInfo& cell : sheet.FindCellList(cell_text))
        PlaceCopy(*source, cell);
    }
  }
}

void MapBuilder::PlaceCopy(engine::Node& source, const MapData::CellInfo& cell) {
  const auto* tmpl = source.Get<TemplateSource>();
  MapControll* map_controll = Resolve(map_controll_);
  engine::Node* clones = map_controll ? map_controll->clones() : nullptr;
  engine::Node* copy = tmpl && clones ? tmpl->MakeCopy(*clones) : nullptr;
  if (!copy) {
    runtime().log().Warning("course builder: \"" + source.Path() +
                            "\" holds no object template; nothing placed");
    return;
  }
  // Set after the copy has its parent, as a local position, so the course follows wherever
  // "Clones" stands.
  copy->SetLocalPosition(CalcPos(cell.column, cell.verce));
}

// With object_space_ 2, column 3 of row 1 lies at (6, -2, 0).
engine::Vec3 MapBuilder::CalcPos(int c, int v) const {
  return {object_space_ * static_cast<float>(c), -(object_space_ * static_cast<float>(v)), 0};
}

void MapBuilder::AddTypeName(const std::string& type_name, const std::string& map_name) {
  MapControll* map_controll = Resolve(map_controll_);
  if (!map_controll) throw std::logic_error("course builder: no MapControll; call ClearAll first");
  map_controll->name_type_map_[type_name].push_back(map_name);
}

MapBuilder::DIR MapBuilder::CheckDirStr(std::string_view s) {
  if (s == "←") return DIR::LEFT;
  if (s == "→") return DIR::RIGHT;
  if (s == "↑") return DIR::UP;
  if (s == "↓") return DIR::DOWN;
  return DIR::NONE;
}

int MapBuilder::DirH(DIR dir) {
  switch (dir) {
    case DIR::LEFT:
      return -1;
    case DIR::RIGHT:
      return 1;
    default:
      return 0;
  }
}

// UP lowers the row index, which CalcPos turns into a move towards +y: with spacing 2, going from
// row 3 to row 2 takes y from -6 to -4.
int MapBuilder::DirV(DIR dir) {
  switch (dir) {
    case DIR::UP:
      return -1;
    case DIR::DOWN:
      return 1;
    default:
      return 0;
  }
}

engine::Quat MapBuilder::GetStraightDirRot(DIR dir) const {
  float degrees = (dir == DIR::LEFT || dir == DIR::RIGHT) ? 90.0f : 0.0f;
  return engine::Quat::AngleAxis(degrees, vy);
}

float MapBuilder::CurveDirDegrees(DIR dir_in, DIR dir_out) {
  struct Turn {
    DIR in, out;
    float degrees;
  };
  // A piece driven the other way is the same piece, so each angle appears twice: DOWN to RIGHT
  // reversed is LEFT to UP, both 90. Keep such pairs equal when changing an angle.
  static constexpr Turn kTurns[] = {
      {DIR::DOWN, DIR::RIGHT, 90},  {DIR::RIGHT, DIR::UP, 0},   {DIR::DOWN, DIR::LEFT, 0},
      {DIR::RIGHT, DIR::DOWN, 270}, {DIR::LEFT, DIR::UP, 90},   {DIR::LEFT, DIR::DOWN, 180},
      {DIR::UP, DIR::LEFT, 270},    {DIR::UP, DIR::RIGHT, 180},
  };
  for (const Turn& t : kTurns)
    if (t.in == dir_in && t.out == dir_out) return t.degrees;
  // Straight passages, reversals and NONE end here; 0 is also a valid turn, so callers cannot read
  // it as "not a curve".
  return 0;
}

engine::Quat MapBuilder::GetCurveDirRot(DIR dir_in, DIR dir_out) const {
  return engine::Quat::AngleAxis(CurveDirDegrees(dir_in, dir_out), vy);
}
