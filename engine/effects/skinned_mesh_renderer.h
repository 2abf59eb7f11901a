// Shows a skinned model (engine/mesh/skinned_model.h) bent by scene nodes: each joint of the
// model's skin is the node of the same name under the character's root, the parent of this
// renderer's node (the node itself when it has none); the first in tree order wins. So the
// animation clips that move those nodes move one continuous body, and a node's scale (a
// growing bone) swells the vertices it bends.
//
// Content: {"type": "SkinnedMeshRenderer", "model": "models/characters/hero.glb#Body",
//           "material": "materials/player_body"}
//
// The mesh is tinted by the material's colour as a MeshRenderer's is (SetColor gives this
// renderer its own copy). A joint with no node of its name logs one error naming the model file
// and the joint, and the renderer shows nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/effects/material.h"
#include "engine/math/bounds.h"
#include "engine/mesh/skinned_model.h"
#include "engine/scene/component.h"

namespace engine {

class Node;

class SkinnedMeshRenderer : public Component {
 public:
  // Floats per joint in a pose: the three rows of the joint's skinning matrix (world from the
  // mesh's bound space), four floats each.
  static constexpr int kFloatsPerJoint = 12;
  // The most joints one skin may have (the skinning program's uniform array).
  static constexpr int kMaxJoints = 64;

  // Content fields.
  std::shared_ptr<const SkinnedModel> model_;
  std::shared_ptr<Material> material_;
  bool casts_shadows_ = true;

  Material* material() const { return own_ ? own_.get() : material_.get(); }
  Color color() const;
  void SetColor(Color color);

  // The joint update of one frame: writes each joint's rows into `rows` (kFloatsPerJoint
  // each) and returns the mesh they bend, reading the model file on first use; null while
  // there is nothing to show (a file that did not load, a joint with no node).
  const SkinnedMesh* Pose(std::vector<float>& rows);
  // The world box around the posed mesh (its joints' boxes moved by their rows); empty when
  // there is nothing to show.
  Bounds WorldBox();
  static Bounds BoxOfPose(const SkinnedMesh& mesh, const std::vector<float>& rows);

  // The joints' nodes, in the skin's order (empty until the first pose).
  const std::vector<Node*>& joint_nodes() const { return joint_nodes_; }

  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<SkinnedMeshRenderer>& c) {
    c.Field("model", &SkinnedMeshRenderer::model_);
    c.Field("material", &SkinnedMeshRenderer::material_);
    c.Field("casts_shadows_", &SkinnedMeshRenderer::casts_shadows_);
  }

 private:
  // Finds every joint's node; false (after one logged error) when one is missing.
  bool FindJoints(const SkinnedMesh& mesh);

  std::shared_ptr<Material> own_;
  std::vector<Node*> joint_nodes_;
  std::uint64_t joints_version_ = 0;  // the scene's structure version they were found in
  bool failed_ = false;
  bool registered_ = false;
  std::vector<float> scratch_;
};

}  // namespace engine
