/*
 * Turns a skinned model into per-joint matrices that follow scene nodes, and keeps the renderer
 * listed in the DrawRegistry while it is enabled. Pose drives the work: it has FindJoints match
 * joint names to nodes, keeps those nodes until the scene's structure version changes, then writes
 * the rows. WorldBox runs Pose into its own buffer and hands the rows to BoxOfPose. A failed match
 * sets failed_, which stops later poses.
 */
#include "engine/effects/skinned_mesh_renderer.h"

#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/loop/runtime.h"
#include "engine/math/matrix.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

IRONSINK_COMPONENT(SkinnedMeshRenderer);

namespace {

// Every node under `root` by name, the first in tree order winning.
void IndexSkinNodes(Node* root, std::unordered_map<std::string, Node*>& out) {
  // emplace leaves a name already present alone, so adding a node before its children is what lets
  // the first one win.
  out.emplace(root->name(), root);
  for (std::size_t i = 0; i < root->child_count(); ++i)
    IndexSkinNodes(root->child(i), out);
}

}  // namespace

Color SkinnedMeshRenderer::color() const {
  Material* m = material();
  return m ? m->color() : Color{};
}

void SkinnedMeshRenderer::SetColor(Color color) {
  // The first call copies the shared material, so other renderers using it keep their colour; from
  // then on material() returns the copy.
  if (!own_) own_ = material_ ? material_->Copy() : std::make_shared<Material>("(instance)");
  own_->SetColor(color);
}

bool SkinnedMeshRenderer::FindJoints(const SkinnedMesh& mesh) {
  Node* root = node().parent() ? node().parent() : &node();
  std::unordered_map<std::string, Node*> by_name;
  IndexSkinNodes(root, by_name);
  joint_nodes_.clear();
  if (mesh.joint_names.size() > static_cast<std::size_t>(kMaxJoints)) {
    runtime().log().Error("skin: " + model_->name() + ": the skin has " +
                          std::to_string(mesh.joint_names.size()) + " joints, more than the " +
                          std::to_string(kMaxJoints) + " a skin may have; merge bones");
    return false;
  }
  for (const std::string& name : mesh.joint_names) {
    auto found = by_name.find(name);
    if (found == by_name.end()) {
      runtime().log().Error("skin: " + model_->name() + ": the joint \"" + name +
                            "\" has no node of that name under \"" + root->Path() +
                            "\"; name a node of the character so, or rename the bone");
      // Joints matched before the missing one are dropped, so joint_nodes_ holds the whole skin or
      // nothing.
      joint_nodes_.clear();
      return false;
    }
    joint_nodes_.push_back(found->second);
  }
  return true;
}

const SkinnedMesh* SkinnedMeshRenderer::Pose(std::vector<float>& rows) {
  if (failed_ || !model_) return nullptr;
  const std::shared_ptr<const SkinnedMesh>& mesh = model_->mesh();
  if (!mesh) return nullptr;
  const std::uint64_t version = node().scene() ? node().scene()->structure_version() : 1;
  // The kept pointers are raw, so a changed structure forces a new match before they are followed.
  if (joint_nodes_.empty() || version != joints_version_) {
    if (!FindJoints(*mesh)) {
      failed_ = true;
      return nullptr;
    }
    joints_version_ = version;
  }
  rows.resize(joint_nodes_.size() * kFloatsPerJoint);
  float* out = rows.data();
  for (std::size_t j = 0; j < joint_nodes_.size(); ++j, out += kFloatsPerJoint) {
    const Node& n = *joint_nodes_[j];
    // The inverse bind acts first, taking a vertex into its joint's space; the node's world
    // transform then places it.
    const Mat4 m = Mat4::TranslationRotationScale(n.position(), n.rotation(), n.lossy_scale()) *
                   mesh->inverse_binds[j];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        out[r * 4 + c] = m.at(r, c);
  }
  return mesh.get();
}

Bounds SkinnedMeshRenderer::BoxOfPose(const SkinnedMesh& mesh, const std::vector<float>& rows) {
  Bounds world;
  for (std::size_t j = 0; j < mesh.joint_boxes.size(); ++j) {
    const Bounds& b = mesh.joint_boxes[j];
    // Joint 2 needs (2 + 1) * 12 = 36 floats, so it is skipped when rows holds fewer.
    if (b.empty() || (j + 1) * kFloatsPerJoint > rows.size()) continue;
    const float* r = rows.data() + j * kFloatsPerJoint;
    for (Vec3 p : b.Corners())
      world.Include({r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3],
                     r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
                     r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]});
  }
  return world;
}

Bounds SkinnedMeshRenderer::WorldBox() {
  const SkinnedMesh* mesh = Pose(scratch_);
  return mesh ? BoxOfPose(*mesh, scratch_) : Bounds{};
}

void SkinnedMeshRenderer::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void SkinnedMeshRenderer::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  // The registry holds a raw pointer to this renderer, so it must be removed; a registry that is
  // already gone needs nothing.
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

}  // namespace engine
