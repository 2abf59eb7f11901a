// The key-frame paths of the current course by path name, the nodes that hold the course's
// object templates ("Sources", "SourcesReplace") and its placed copies ("Clones"), and the
// position, direction and length queries along a path.
//
// Failures throw, like every lookup of the course map: a path name that is not in
// pos_list_map_ makes LerpPosition, LerpDir, GetDirection and GetDistMax throw
// std::out_of_range naming it, and a path with no key frames makes them throw
// std::invalid_argument (both are std::logic_error). GetPosInfo answers "" instead.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "map/key_frame_list.h"

class MapControll : public engine::Component {
 public:
  // "Sources": the object templates, kept inactive; null until Init found it.
  engine::Node* sources() const { return Resolve(sources_); }
  // "SourcesReplace", kept inactive.
  engine::Node* sources_replace() const { return Resolve(sources_replace_); }
  // "Clones": parent of the placed copies, active.
  engine::Node* clones() const { return Resolve(clones_); }

  std::map<std::string, std::vector<std::string>> name_type_map_;  // type name -> map names
  std::map<std::string, KeyFrameList::List> pos_list_map_;         // path name -> key frames
  std::map<std::string, std::string> name_info_map_;               // path name -> information

  // Init, then removes every placed copy (clones_ has no children from this call on; the
  // copies are destroyed at the end of the frame) and empties the three maps.
  void ClearAll();
  // A marker at every key frame of every path: a copy of the "root" template under
  // dev_clones_ named after the path, holding a copy of the "point" template per key frame
  // at the key frame's world position. Logs one error and places nothing when the marker
  // nodes are not set up.
  void CreateDevPosListPoint();
  // Where the marker templates ("root", "point", each with a TemplateSource) are, and where
  // the markers go.
  void SetDevNodes(engine::Node* dev_sources, engine::Node* dev_clones);

  // The point at `dist` along the path (clamped at 0): on the smooth curve with b_curve, on
  // straight lines otherwise. At or beyond the end the curve answers the first point and the
  // straight lines the last.
  engine::Vec3 LerpPosition(const std::string& pos_name, float dist, bool b_curve) const;
  // The unit direction of travel at `dist`, from two points half a unit apart; zero when they
  // coincide.
  engine::Vec3 LerpDir(const std::string& pos_name, float dist, bool b_curve) const;
  // The unit direction of the straight segment that holds `dist`; zero for a segment of no
  // length. Before the start the first segment answers, at or beyond the end the last one,
  // and a path of one point answers zero.
  engine::Vec3 GetDirection(const std::string& pos_name, float dist) const;
  // The path's length: the last key frame.
  float GetDistMax(const std::string& pos_name) const;
  std::string GetPosInfo(const std::string& pos_name) const;

  static void Describe(engine::ClassBuilder<MapControll>& c) {
    c.Field("dev_sources_", &MapControll::dev_sources_);
    c.Field("dev_clones_", &MapControll::dev_clones_);
    c.Method("ClearAll", &MapControll::ClearAll);
    c.Method("CreateDevPosListPoint", &MapControll::CreateDevPosListPoint);
  }

 private:
  void Init();
  const KeyFrameList::List& PathOf(const std::string& pos_name) const;

  engine::NodeRef sources_;
  engine::NodeRef sources_replace_;
  engine::NodeRef clones_;
  engine::NodeRef dev_sources_;
  engine::NodeRef dev_clones_;
  KeyFrameList::LerpFunc lerp_fnc_ = KeyFrameList::DefaultLerpFunc;
  KeyFrameList::LerpFunc default_lerp_fnc_ = KeyFrameList::DefaultLerpFunc;
};
