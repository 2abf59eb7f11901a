// A skinned model: one mesh of a glTF 2.0 file (engine/model/model_reader.h) as it was bound to
// its skin, with the joints and weights of every vertex and, for each joint, its name, its
// inverse bind matrix and the box around the vertices it bends. A skinned mesh renderer
// (engine/effects/skinned_mesh_renderer.h) poses it by scene nodes of those names.
//
// Content names it as a model file with the node that holds the skinned mesh:
// `"models/characters/hero.glb#Body"` (or without "#...", the file's first skinned mesh). The
// file is located when content names it and read when the mesh is first asked for (the first
// draw), so a run that draws nothing reads no model's vertex data. A file that cannot be read,
// or whose node holds no skinned mesh, logs one error naming the file and what is wrong
// ("model: models/characters/hero.glb: ...") and shows nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix.h"
#include "engine/mesh/mesh.h"
#include "engine/model/model_file.h"

namespace engine {

class Assets;
class Log;

struct SkinnedMesh {
  // The vertices as bound, in the space the inverse bind matrices start from; colours carry
  // the material's base colour, and the base colour texture is the one its primitives show
  // (engine/model/base_texture.h).
  Mesh mesh;
  std::vector<JointIndices> joints;  // one per vertex: indices into joint_names
  std::vector<Vec4> weights;         // one per vertex, adding up to 1
  std::vector<std::string> joint_names;
  std::vector<Mat4> inverse_binds;  // one per joint
  std::vector<Bounds> joint_boxes;  // one per joint, in the mesh's space; empty: bends none
};

// The skinned mesh of `model`'s node `node` (empty: its first node with a skinned mesh). Throws
// AssetError "FILE: ..." when there is no such node, it holds no mesh with a skin, or a vertex
// has no weight.
SkinnedMesh ExtractSkinnedMesh(const ModelFile& model, const std::string& node);

class SkinnedModel {
 public:
  // A model made by `load` when first asked for: `load` throws AssetError naming the file when
  // it cannot, and the error goes to `log` (which must outlive the model).
  SkinnedModel(std::string name, std::function<SkinnedMesh()> load, Log& log)
      : name_(std::move(name)), load_(std::move(load)), log_(&log) {}
  explicit SkinnedModel(std::string name, SkinnedMesh mesh)
      : name_(std::move(name)),
        mesh_(std::make_shared<const SkinnedMesh>(std::move(mesh))),
        loaded_(true) {}

  // What content named it by ("models/characters/hero.glb#Body").
  const std::string& name() const { return name_; }
  // Never changed once built. Null when loading failed.
  const std::shared_ptr<const SkinnedMesh>& mesh() const;
  bool loaded() const { return loaded_; }
  const std::string& load_error() const { return error_; }

  // Locates the file of `path` ("FILE.glb" or "FILE.glb#NODE") through `assets`; throws
  // AssetError when the path names no model file.
  static std::shared_ptr<SkinnedModel> FromAsset(Assets& assets, const std::string& path);

 private:
  std::string name_;
  // Filled in on first use; the renderer and the main thread's joint update are its only
  // users, on one thread.
  mutable std::shared_ptr<const SkinnedMesh> mesh_;
  mutable bool loaded_ = false;
  mutable std::string error_;
  std::function<SkinnedMesh()> load_;
  Log* log_ = nullptr;
};

}  // namespace engine
