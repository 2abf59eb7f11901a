// An object template: a node tree in a content file ({"node": {...}}) from which instances
// are made. Loading checks the whole file once; a bad file loads nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/scene/node_description.h"

namespace engine {

class Assets;
class Node;
class Scene;

class ObjectTemplate {
 public:
  static std::shared_ptr<ObjectTemplate> FromAsset(Assets& assets, const std::string& path);
  // Reads a template from text, as if it were the file `file`.
  static std::shared_ptr<ObjectTemplate> FromText(Assets& assets, const std::string& text,
                                                  const std::string& file);

  const std::string& file() const { return file_; }
  const NodeDescription& root() const { return root_; }

  // A new copy of the tree with its components and field values, references pointing into
  // the copy, under `parent` (or at the top of the scene), with the template's own local
  // transform. Creation and enable handlers run inside this call.
  Node* Instantiate(Scene& scene, Node* parent = nullptr) const;
  // The same, placed at a world position and rotation.
  Node* Instantiate(Scene& scene, Vec3 position, Quat rotation, Node* parent = nullptr) const;
  // A detached copy built for `scene`, for callers that place it themselves; it joins that
  // scene or is dropped before the scene goes.
  std::unique_ptr<Node> BuildDetached(Scene& scene) const;

 private:
  std::string file_;
  NodeDescription root_;
  Assets* assets_ = nullptr;
};

// A scene file: {"nodes": [ ... ]}, every node a top-level node of the scene. Loading checks
// the file's shape, classes and field names; its field values and references are checked by
// its first build, which is the one that goes into the scene (a scene is built once).
class SceneAsset {
 public:
  static std::shared_ptr<SceneAsset> FromAsset(Assets& assets, const std::string& path);

  const std::string& file() const { return file_; }
  // Builds every top-level node for `scene`, detached: the caller adopts them. Throws
  // AssetError for a bad field value or reference; nothing is kept then.
  std::vector<std::unique_ptr<Node>> Build(Scene& scene) const;
  // Builds every top-level node into `scene`.
  void AddTo(Scene& scene) const;
  // Checks the field values and references by a build that is thrown away, unless a build has
  // checked them already: for a load that must report a bad file before it builds.
  void Check() const;

 private:
  std::string file_;
  std::vector<NodeDescription> roots_;
  Assets* assets_ = nullptr;
  mutable bool checked_ = false;
};

}  // namespace engine
