// Smooth curves through key-frame points, built from overlapping three-point Lagrange curves
// with a weight k on the middle point (k = 4 gives the plain quadratic through the three
// points). k must be greater than 0.
#pragma once

#include "engine/math/vector.h"
#include "map/key_frame_list.h"

class Lagrange {
 public:
  // The curve through p1 (t = 0), p2 (t = 0.5) and p3 (t = 1).
  static engine::Vec3 Calc3(float t, float k, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3);
  // The segment from p1 (t = 0) to p2 (t = 1): the mean of the curves through p0, p1, p2 and
  // through p1, p2, p3.
  static engine::Vec3 Calc4(float t, float k, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                            engine::Vec3 p3);
  // A segment function for KeyFrameList that passes through every key frame. At or beyond the
  // last key frame it answers the path's first point. A path of two points is a straight line.
  // Throws std::invalid_argument for an empty list.
  static KeyFrameList::LerpFunc GetLerpFunc(float k);
};
