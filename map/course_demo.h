// The course demonstration: builds a course from a template and one sheet, walks the sheet's
// arrows from the start to the goal into the path `path_name_`, draws that path as a ribbon
// and moves a marker along it from the start to the goal on an easing curve, over and over.
//
// The course, the ribbon and the marker share this node's frame: the course template is
// placed as a child with no offset, so the grid lies in the plane z = 0 with columns along +x
// and rows along -y; the ribbon faces -z, and the marker floats `marker_lift_` towards -z.
//
// Content: {"type": "CourseDemo", "course_template_": "templates/course/course",
//           "map_name_": "stage_01", "line_": "Demo/Line", "marker_": "Demo/Marker"}
//
// A sheet whose arrows do not lead from the start to the goal stops the build with one error in
// the log, and the demo then draws no path and leaves the marker where it stands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/object_template.h"
#include "map/dynamic_line.h"
#include "map/map_controll.h"
#include "util/easing/ease_type.h"

class MapBuilder;

class CourseDemo : public engine::Component {
 public:
  std::shared_ptr<const engine::ObjectTemplate> course_template_;
  std::string map_name_ = "stage_01";
  std::string path_name_ = "course";
  float object_space_ = 2;  // cell spacing given to the builder
  float lap_seconds_ = 4;   // from the start to the goal
  Easing::EaseType ease_type_ = Easing::EaseType::InOutQuad;
  bool curve_ = true;  // the smooth curve through the cells, or straight lines
  float line_width_ = 0.4f;
  float sample_step_ = 0.25f;  // ribbon point spacing along a curved path
  float marker_lift_ = 0.5f;
  float trace_every_ = 0.5f;  // seconds between "course_marker" trace events; 0: none
  engine::ComponentRef<DynamicLine> line_;
  engine::NodeRef marker_;

  void HandleFirstFrame();
  void HandleFrame();

  // Builds the course (again, replacing an earlier one). Throws what the walk or the builder
  // throws.
  void Build();
  bool built() const { return control() != nullptr; }
  // The cells' positions in order, from the start to the goal.
  const std::vector<engine::Vec3>& path_points() const { return path_points_; }
  // The points the ribbon was drawn through.
  const std::vector<engine::Vec3>& ribbon_points() const { return ribbon_points_; }
  // Where the marker stands `seconds` into a lap (wrapped into one lap), before its lift.
  engine::Vec3 MarkerPositionAt(float seconds) const;
  MapControll* control() const { return Resolve(control_); }

  static void Describe(engine::ClassBuilder<CourseDemo>& c) {
    c.Field("course_template_", &CourseDemo::course_template_);
    c.Field("map_name_", &CourseDemo::map_name_);
    c.Field("path_name_", &CourseDemo::path_name_);
    c.Field("object_space_", &CourseDemo::object_space_);
    c.Field("lap_seconds_", &CourseDemo::lap_seconds_);
    c.Field("ease_type_", &CourseDemo::ease_type_);
    c.Field("curve_", &CourseDemo::curve_);
    c.Field("line_width_", &CourseDemo::line_width_);
    c.Field("sample_step_", &CourseDemo::sample_step_);
    c.Field("marker_lift_", &CourseDemo::marker_lift_);
    c.Field("trace_every_", &CourseDemo::trace_every_);
    c.Field("line_", &CourseDemo::line_);
    c.Field("marker_", &CourseDemo::marker_);
    c.Method("Build", &CourseDemo::Build);
  }

 private:
  float DistanceAt(float seconds) const;

  engine::NodeRef course_;                     // the course placed from course_template_
  engine::ComponentRef<MapControll> control_;  // set once a build is through
  std::vector<engine::Vec3> path_points_;
  std::vector<engine::Vec3> ribbon_points_;
  float elapsed_ = 0;
  float next_trace_ = 0;
};
