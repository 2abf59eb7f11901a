// Reads node trees from content files (scenes and object templates) and builds nodes from
// them. The format of a node:
//   {"name": "Hole", "tag": "Untagged", "layer": "FallObject", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "HoleController", "enabled": true, "move_speed_": 5.5, ...}],
//    "children": [ ...nodes... ]}
// Every key but "name" may be left out. Node references in fields are paths from the file's
// top, starting with a top-level node's name ("Hole/Canvas/imgGauge").
//
// A node may embed an object template: {"name": "HoleParent", "template": "templates/hole",
// "position": [...], "components": [...], "children": [...]} makes the template's tree there;
// the keys given replace the template's name, tag, layer, active flag and transform, and its
// components and children are added after the template's own.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/scene/node_description.h"

namespace engine {

class Assets;
class Node;
class Scene;
class ProjectSettings;

class ContentBuilder {
 public:
  static constexpr int kMaxDepth = 64;
  // How deeply one field value may nest ([[1, 2]] is 3 levels); a deeper one is refused.
  static constexpr int kMaxFieldDepth = 32;

  // Checks the shape of one node (and its subtree) and resolves component classes and
  // layers. Throws ContentError naming `file`, the node path and the field.
  // The first form moves the field values out of `j`.
  static NodeDescription ReadNode(Json&& j, const std::string& file, Assets& assets);
  static NodeDescription ReadNode(const Json& j, const std::string& file, Assets& assets);
  // Parses the text of a content file; throws ContentError when it is not JSON.
  static Json ParseFile(const std::string& text, const std::string& file);

  // Builds detached node trees with their components and field values. References resolve
  // among the nodes built by this call. Built for a scene, the nodes take their places in its
  // reference table at once, so reference fields name them; built for none (to check a file),
  // reference fields stay empty. Throws ContentError; nothing is kept on failure.
  static std::vector<std::unique_ptr<Node>> Build(std::span<const NodeDescription> roots,
                                                  Assets* assets, const std::string& file,
                                                  Scene* for_scene = nullptr);
};

}  // namespace engine
