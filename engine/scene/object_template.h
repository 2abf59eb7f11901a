// An object template: a node tree in a content file ({"node": {...}}) from which instances
// are made. Loaded from the assets, it is read when it is first used: loading checks only its
// path and that the file is there; the first use (an instance, an embedding, root() or Check())
// reads the file and checks its shape, classes and field names, and the first build checks its
// field values and references. A bad file builds nothing, and every later use throws the same
// AssetError. Read from text, it is read and checked at once. Used on the main thread only.
#pragma once

#include <memory>
#include <optional>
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
  // The node tree; reads the file on first use. Throws AssetError for a bad file.
  const NodeDescription& root() const;
  // Reads the file and checks its field values and references by a build that is thrown away,
  // unless a build has checked them already: for a check of content before it is played.
  void Check() const;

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
  void Read() const;
  [[noreturn]] void Fail(const std::string& message) const;

  std::string file_;
  Assets* assets_ = nullptr;
  // What is read on first use. `error_` keeps the message of a bad file.
  mutable std::optional<NodeDescription> root_;
  mutable bool checked_ = false;
  mutable bool reading_ = false;
  mutable std::string error_;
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
