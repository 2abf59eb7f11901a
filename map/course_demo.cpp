#include "map/course_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "data/global_object.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "map/course_walk.h"
#include "map/dynamic_line.h"
#include "map/map_builder.h"
#include "map/map_controll.h"
#include "map/map_data.h"
#include "util/easing/ease.h"

IRONSINK_COMPONENT(CourseDemo);

namespace {

// The ribbon faces the side the marker floats to.
constexpr engine::Vec3 kFacing{0, 0, -1};

}  // namespace

void CourseDemo::HandleFirstFrame() {
  try {
    Build();
  } catch (const std::exception& e) {
    runtime().log().Error(std::string("course demo: ") + e.what());
    return;
  }
  char length[32];
  std::snprintf(length, sizeof length, "%.2f", control()->GetDistMax(path_name_));
  runtime().log().Info("course demo: " + map_name_ + ", " + std::to_string(path_points_.size()) +
                       " cells, " + length + " units");
}

namespace {

// The map data on the persistent core, or null.
MapData* CoreMapData() {
  GlobalObject* core = GlobalObject::GetInstance("SystemCore");
  engine::Node* holder = core ? core->node().Find("MapData") : nullptr;
  return holder ? holder->Get<MapData>() : nullptr;
}

}  // namespace

void CourseDemo::Build() {
  // Until this build is through, the demo shows no course: a failure leaves nothing stale.
  control_.reset();
  path_points_.clear();
  ribbon_points_.clear();
  DynamicLine* line = Resolve(line_);
  if (line) {
    if (auto* holder = line->node().Get<engine::MeshHolder>()) holder->SetMesh(nullptr);
  }
  if (!course_template_) throw std::logic_error("no course template");
  MapData* data = CoreMapData();
  if (!data) throw std::logic_error("no MapData under the persistent object \"SystemCore\"");
  // The sheets come with the core; read them once if nobody has yet.
  if (data->GetSheetNames().empty()) data->StartLoading();
  const std::vector<MapBuilder::GRID_POS> cells = CourseWalk::Walk(*data->GetSheetInfo(map_name_));

  engine::Node* course = Resolve(course_);
  if (!course) {
    course = runtime().Instantiate(*course_template_, &node());
    course_ = course;
  }
  auto* builder = course->Get<MapBuilder>();
  auto* control = course->Get<MapControll>();
  if (!builder || !control)
    throw std::logic_error("the course template has no MapBuilder and MapControll");
  control->ClearAll();
  builder->ClearAll();
  builder->object_space_ = object_space_;
  std::vector<engine::Vec3> points;
  for (const MapBuilder::GRID_POS& cell : cells)
    points.push_back(builder->CalcPos(cell.h, cell.v));
  builder->gridpos_list[path_name_] = cells;
  builder->dpos_list[path_name_] = points;
  builder->Create(map_name_);

  // The ribbon follows what the marker follows: the cells themselves, or points along the
  // curve (which at its very end answers the first point, so the goal is added as it is).
  std::vector<engine::Vec3> ribbon;
  const float length = control->GetDistMax(path_name_);
  if (curve_ && sample_step_ > 0) {
    const int samples = static_cast<int>(std::min(std::ceil(length / sample_step_), 100000.0f));
    for (int i = 0; i < samples; ++i)
      ribbon.push_back(
          control->LerpPosition(path_name_, static_cast<float>(i) * sample_step_, true));
    ribbon.push_back(points.back());
  } else {
    ribbon = points;
  }
  if (line) line->CreateLineRepeat(ribbon, kFacing, line_width_, kFacing * 0.01f, 1);
  control_ = control;
  path_points_ = std::move(points);
  ribbon_points_ = std::move(ribbon);
  elapsed_ = 0;
  next_trace_ = 0;
}

float CourseDemo::DistanceAt(float seconds) const {
  const float length = control()->GetDistMax(path_name_);
  const float lap = lap_seconds_ > 0 ? lap_seconds_ : 1;
  const float t = std::fmod(std::max(seconds, 0.0f), lap);
  float dist = Easing::Ease(ease_type_, lap, 0, length).Eval(t);
  // The curve's end answers the path's first point; stop just short of it.
  if (curve_ && dist >= length) dist = std::nextafter(length, 0.0f);
  return dist;
}

engine::Vec3 CourseDemo::MarkerPositionAt(float seconds) const {
  MapControll* control = this->control();
  if (!control) throw std::logic_error("course demo: not built");
  return control->LerpPosition(path_name_, DistanceAt(seconds), curve_);
}

void CourseDemo::HandleFrame() {
  if (!control()) return;
  engine::Node* marker = Resolve(marker_);
  if (marker) marker->SetLocalPosition(MarkerPositionAt(elapsed_) + kFacing * marker_lift_);
  if (trace_every_ > 0 && elapsed_ >= next_trace_) {
    const engine::Vec3 p = marker ? marker->local_position() : MarkerPositionAt(elapsed_);
    runtime().TraceEvent("course_marker",
                         {{"dist", DistanceAt(elapsed_)}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
    next_trace_ += trace_every_;
  }
  // Kept within one lap, so that a long run does not wear the clock's precision away.
  elapsed_ += runtime().time().delta();
  const float lap = lap_seconds_ > 0 ? lap_seconds_ : 1;
  if (elapsed_ >= lap) {
    elapsed_ -= lap;
    next_trace_ -= lap;
  }
}
