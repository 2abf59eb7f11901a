/*
 * Tags points with their running distance and evaluates the path at a distance: FindIndex picks
 * the segment, then the function given to LerpKeyFrame computes the position in it.
 */
#include "map/key_frame_list.h"

#include <algorithm>
#include <stdexcept>

KeyFrameList::List KeyFrameList::CreateFromPosList(const std::vector<engine::Vec3>& pos_list) {
  if (pos_list.empty()) {
    throw std::invalid_argument("key-frame path: the point list is empty");
  }
  List list;
  list.reserve(pos_list.size());
  // Starting from the first point makes the first distance 0. Points (0,0,0), (3,4,0), (3,4,2) get
  // the keys 0, 5, 7.
  engine::Vec3 prev = pos_list.front();
  float sum = 0;
  for (const engine::Vec3& p : pos_list) {
    sum += engine::Vec3::Distance(prev, p);
    list.push_back({sum, p});
    prev = p;
  }
  return list;
}

int KeyFrameList::FindIndex(float t, const List& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Relies on keys that never decrease. Among equal keys the last one wins: keys 0, 5, 5, 9 at t
    // = 5 give index 2.
    if (list[i].keyframe > t) return static_cast<int>(i) - 1;
  }
  return static_cast<int>(list.size()) - 1;
}

engine::Vec3 KeyFrameList::LerpKeyFrame(float t, const List& list, const LerpFunc& fnc) {
  if (list.empty()) throw std::invalid_argument("key-frame path: the key-frame list is empty");
  return fnc(t, list, FindIndex(t, list));
}

engine::Vec3 KeyFrameList::DefaultLerpFunc(float t, const List& list, int idx) {
  if (list.empty()) throw std::invalid_argument("key-frame path: the key-frame list is empty");
  const int n = static_cast<int>(list.size());
  if (idx >= n - 1) return list.back().pos;
  idx = std::max(idx, 0);
  const ELEM& a = list[idx];
  const ELEM& b = list[idx + 1];
  float span = b.keyframe - a.keyframe;
  // Coinciding points have a span of 0, which must not be divided by.
  float r = span > 0 ? std::clamp((t - a.keyframe) / span, 0.0f, 1.0f) : 0.0f;
  return a.pos + (b.pos - a.pos) * r;
}
