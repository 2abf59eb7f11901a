// Key-frame paths: a list of points, each tagged with its distance along the path from the first
// point, evaluated at any distance by a pluggable segment function.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/vector.h"

class KeyFrameList {
 public:
  struct ELEM {
    float keyframe = 0;  // distance along the path from its first point
    engine::Vec3 pos;
  };
  using List = std::vector<ELEM>;
  // Takes a distance, the list and the index of the segment that holds the distance.
  using LerpFunc = std::function<engine::Vec3(float t, const List& list, int idx)>;

  // Key frames for the points in order: 0 for the first, the path length for the last.
  // Throws std::invalid_argument for an empty point list.
  static List CreateFromPosList(const std::vector<engine::Vec3>& pos_list);

  // The index of the last key frame not after t: -1 before the first key frame and the last
  // index at or beyond the end (-1 for an empty list).
  static int FindIndex(float t, const List& list);

  // `fnc` applied to t, the list and FindIndex(t, list). Throws std::invalid_argument for an
  // empty list.
  static engine::Vec3 LerpKeyFrame(float t, const List& list, const LerpFunc& fnc);

  // Straight lines between the key frames; the last point at or beyond the end. An index before
  // the first segment evaluates the first segment (clamped to its start). Throws
  // std::invalid_argument for an empty list.
  static engine::Vec3 DefaultLerpFunc(float t, const List& list, int idx);
};
