/*
 * Answers position, direction and length queries by looking a path up by name and evaluating its
 * key frames by distance, through either the smooth or the straight segment function. The same
 * component finds the template and copy holders, and ClearAll refreshes those references before it
 * empties the course. The path map is filled from outside, so queries work only between a build
 * and the next clear.
 */
#include "map/map_controll.h"

#include <algorithm>
#include <stdexcept>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "map/lagrange.h"
#include "map/template_source.h"

IRONSINK_COMPONENT(MapControll);

namespace {

// The threshold keeps coinciding points from causing a division by zero or a direction made of
// rounding noise.
engine::Vec3 UnitOrZero(engine::Vec3 d) {
  float len = d.Length();
  return len > 0.00001f ? d / len : engine::Vec3{};
}

const TemplateSource* SourceNamed(engine::Node* holder, const char* name) {
  engine::Node* n = holder ? holder->Find(name) : nullptr;
  return n ? n->Get<TemplateSource>() : nullptr;
}

}  // namespace

void MapControll::Init() {
  engine::Node* sources = node().Find("Sources");
  engine::Node* sources_replace = node().Find("SourcesReplace");
  engine::Node* clones = node().Find("Clones");
  sources_ = sources;
  sources_replace_ = sources_replace;
  clones_ = clones;
  if (sources) sources->SetActive(false);
  if (sources_replace) sources_replace->SetActive(false);
  if (clones) clones->SetActive(true);
  // Until this runs, lerp_fnc_ still holds the straight-line function, so curved queries follow
  // straight lines.
  lerp_fnc_ = Lagrange::GetLerpFunc(3);
}

void MapControll::ClearAll() {
  Init();
  if (engine::Node* clones = Resolve(clones_)) {
    for (std::size_t i = 0; i < clones->child_count(); ++i) {
      if (clones->scene()) clones->scene()->Destroy(clones->child(i));
    }
    // Detached only after the loop, which reaches the children by index. Copies still waiting for
    // destruction are then no longer found under "Clones" by a build in the same frame.
    clones->DetachChildren();
  }
  name_type_map_.clear();
  pos_list_map_.clear();
  name_info_map_.clear();
}

void MapControll::SetDevNodes(engine::Node* dev_sources, engine::Node* dev_clones) {
  dev_sources_ = dev_sources;
  dev_clones_ = dev_clones;
}

void MapControll::CreateDevPosListPoint() {
  engine::Node* dev_sources = Resolve(dev_sources_);
  engine::Node* dev_clones = Resolve(dev_clones_);
  const TemplateSource* root = SourceNamed(dev_sources, "root");
  const TemplateSource* point = SourceNamed(dev_sources, "point");
  if (!root || !point || !dev_clones) {
    runtime().log().Error(
        "path markers: the marker templates \"root\" and \"point\" or the marker parent are "
        "not set up");
    return;
  }
  // Markers from an earlier call stay; neither this method nor ClearAll removes them.
  for (const auto& [name, list] : pos_list_map_) {
    engine::Node* root_copy = root->MakeCopy(*dev_clones);
    if (!root_copy) continue;
    root_copy->set_name(name);
    for (const KeyFrameList::ELEM& e : list) {
      engine::Node* mark = point->MakeCopy(*root_copy);
      if (!mark) continue;
      mark->set_name(name);
      mark->SetPosition(e.pos);
    }
  }
}

// The reference points into pos_list_map_ and is valid only until that entry is removed, as
// ClearAll does.
const KeyFrameList::List& MapControll::PathOf(const std::string& pos_name) const {
  auto it = pos_list_map_.find(pos_name);
  if (it == pos_list_map_.end())
    throw std::out_of_range("course path: no path named \"" + pos_name + "\"");
  return it->second;
}

engine::Vec3 MapControll::LerpPosition(const std::string& pos_name, float dist,
                                       bool b_curve) const {
  float t = std::max(dist, 0.0f);
  const KeyFrameList::List& list = PathOf(pos_name);
  const KeyFrameList::LerpFunc& fnc = b_curve ? lerp_fnc_ : default_lerp_fnc_;
  return KeyFrameList::LerpKeyFrame(t, list, fnc);
}

engine::Vec3 MapControll::LerpDir(const std::string& pos_name, float dist, bool b_curve) const {
  // Past the start the second sample lies behind, otherwise ahead: dist 3 compares 2.5 with 3,
  // dist 0 compares 0 with 0.5. LerpPosition clamps negatives, so dist 0.2 compares 0 with 0.2,
  // and at -0.5 or less both samples fall on the start and the result is zero.
  float d0 = dist > 0 ? dist - 0.5f : dist;
  float d1 = dist > 0 ? dist : dist + 0.5f;
  engine::Vec3 p0 = LerpPosition(pos_name, d0, b_curve);
  engine::Vec3 p1 = LerpPosition(pos_name, d1, b_curve);
  return UnitOrZero(p1 - p0);
}

engine::Vec3 MapControll::GetDirection(const std::string& pos_name, float dist) const {
  const KeyFrameList::List& list = PathOf(pos_name);
  if (list.empty()) throw std::invalid_argument("course path \"" + pos_name + "\" is empty");
  // The cast comes before the subtraction, since an unsigned size of 1 would wrap. One key frame
  // gives -1 and returns early, because clamp needs its lower bound not above its upper.
  const int last_segment = static_cast<int>(list.size()) - 2;
  if (last_segment < 0) return {};
  // With key frames at 0, 2 and 4 the last segment is 1: a distance of 4 finds index 2 and is
  // clamped to 1, and -1 finds index -1 and is clamped to 0, so i + 1 stays in range.
  int i = std::clamp(KeyFrameList::FindIndex(dist, list), 0, last_segment);
  return UnitOrZero(list[i + 1].pos - list[i].pos);
}

float MapControll::GetDistMax(const std::string& pos_name) const {
  const KeyFrameList::List& list = PathOf(pos_name);
  if (list.empty()) throw std::invalid_argument("course path \"" + pos_name + "\" is empty");
  return list.back().keyframe;
}

std::string MapControll::GetPosInfo(const std::string& pos_name) const {
  auto it = name_info_map_.find(pos_name);
  return it == name_info_map_.end() ? std::string() : it->second;
}
