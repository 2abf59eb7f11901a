#include "map/course_demo.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "data/global_object.h"
#include "engine/loop/runtime.h"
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
  std::snprintf(length, sizeof length, "%.2f", control_->GetDistMax(path_name_));
  runtime().log().Info("course demo: " + map_name_ + ", " + std::to_string(path_points_.size()) +
                       " cells, " + length + " units");
}

void CourseDemo::Build() {
  if (!course_template_) throw std::logic_error("no course template");
  // The sheets come with the persistent core; read them once if nobody has yet.
  if (GlobalObject* core = GlobalObject::GetInstance("SystemCore")) {
    if (engine::Node* holder = core->node().Find("MapData")) {
      if (auto* data = holder->Get<MapData>(); data && data->GetSheetNames().empty())
        data->StartLoading();
    }
  }
  if (!course_) course_ = runtime().Instantiate(*course_template_, &node());
  auto* builder = course_->Get<MapBuilder>();
  auto* control = course_->Get<MapControll>();
  if (!builder || !control)
    throw std::logic_error("the course template has no MapBuilder and MapControll");

  control->ClearAll();
  builder->ClearAll();
  builder->object_space_ = object_space_;
  // ClearAll connected the builder to the map data; a missing core or sheet throws here.
  const GlobalObject* core = GlobalObject::GetInstance("SystemCore");
  engine::Node* holder = core ? core->node().Find("MapData") : nullptr;
  const MapData* data = holder ? holder->Get<MapData>() : nullptr;
  if (!data) throw std::logic_error("no MapData under \"SystemCore\"");
  const std::vector<MapBuilder::GRID_POS> cells = CourseWalk::Walk(*data->GetSheetInfo(map_name_));

  std::vector<engine::Vec3> points;
  for (const MapBuilder::GRID_POS& cell : cells)
    points.push_back(builder->CalcPos(cell.h, cell.v));
  builder->gridpos_list[path_name_] = cells;
  builder->dpos_list[path_name_] = points;
  builder->Create(map_name_);
  control_ = control;
  path_points_ = std::move(points);

  // The ribbon follows what the marker follows: the cells themselves, or points along the
  // curve (which at its very end answers the first point, so the goal is added as it is).
  ribbon_points_.clear();
  const float length = control_->GetDistMax(path_name_);
  if (curve_ && sample_step_ > 0) {
    for (float d = 0; d < length; d += sample_step_)
      ribbon_points_.push_back(control_->LerpPosition(path_name_, d, true));
    ribbon_points_.push_back(path_points_.back());
  } else {
    ribbon_points_ = path_points_;
  }
  if (line_) line_->CreateLineRepeat(ribbon_points_, kFacing, line_width_, kFacing * 0.01f, 1);
  elapsed_ = 0;
  next_trace_ = 0;
}

float CourseDemo::DistanceAt(float seconds) const {
  const float length = control_->GetDistMax(path_name_);
  const float lap = lap_seconds_ > 0 ? lap_seconds_ : 1;
  const float t = std::fmod(std::max(seconds, 0.0f), lap);
  float dist = Easing::Ease(ease_type_, lap, 0, length).Eval(t);
  // The curve's end answers the path's first point; stop just short of it.
  if (curve_ && dist >= length) dist = std::nextafter(length, 0.0f);
  return dist;
}

engine::Vec3 CourseDemo::MarkerPositionAt(float seconds) const {
  if (!control_) throw std::logic_error("course demo: not built");
  return control_->LerpPosition(path_name_, DistanceAt(seconds), curve_);
}

void CourseDemo::HandleFrame() {
  if (!control_) return;
  if (marker_) marker_->SetLocalPosition(MarkerPositionAt(elapsed_) + kFacing * marker_lift_);
  if (trace_every_ > 0 && elapsed_ >= next_trace_) {
    const engine::Vec3 p = marker_ ? marker_->local_position() : MarkerPositionAt(elapsed_);
    runtime().TraceEvent("course_marker",
                         {{"dist", DistanceAt(elapsed_)}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
    next_trace_ += trace_every_;
  }
  elapsed_ += runtime().time().delta();
}
