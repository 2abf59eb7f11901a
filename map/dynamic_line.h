// A flat ribbon of constant width along a polyline, for drawing a line in the scene. Each
// segment becomes one quad of four vertices of its own, its sides perpendicular to the segment
// and to the up vector; the start edge of a quad takes the side of the previous segment, so
// consecutive quads meet edge to edge (corners are not mitred). Normals are the up vector as
// given.
//
// CreateLine stretches the texture once over a segment and shows it only on every
// (skip_num + 1)-th segment (the others show its row v = 1); CreateLineRepeat runs the texture
// on by tex_scale per segment, whatever the segment's length. Both build a new mesh, install it
// on the MeshHolder of this component's node in place of the previous one, and return an empty
// reference: callers that need the mesh take it from the holder.
//
// Failures throw before anything is built or installed, like every failure of the course map:
// std::invalid_argument for fewer than two points or a negative skip_num, std::logic_error when
// the node has no MeshHolder.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/component.h"

class DynamicLine : public engine::Component {
 public:
  std::shared_ptr<engine::Mesh> CreateLine(const std::vector<engine::Vec3>& pos_list,
                                           engine::Vec3 up_vec, float wd, engine::Vec3 offset,
                                           int skip_num);
  std::shared_ptr<engine::Mesh> CreateLineRepeat(const std::vector<engine::Vec3>& pos_list,
                                                 engine::Vec3 up_vec, float wd, engine::Vec3 offset,
                                                 float tex_scale);

  // The unit side of the segment p_0 -> p_1: (p_1 - p_0) x up_vec, each normalised first; a
  // vector no longer than 0.00001 normalises to zero, so a segment of no length or one along
  // up_vec gives (0, 0, 0).
  static engine::Vec3 CalcSideVec(engine::Vec3 p_0, engine::Vec3 p_1, engine::Vec3 up_vec);

  static void Describe(engine::ClassBuilder<DynamicLine>&) {}

 private:
  enum class UvMode { kStretch, kRepeat };
  // The mesh of either builder; `skip_num` serves kStretch and `tex_scale` kRepeat.
  static std::shared_ptr<engine::Mesh> Build(const std::vector<engine::Vec3>& pos_list,
                                             engine::Vec3 up_vec, float wd, engine::Vec3 offset,
                                             UvMode mode, int skip_num, float tex_scale);
  void Install(std::shared_ptr<engine::Mesh> mesh);
  void CheckHolder() const;
};
