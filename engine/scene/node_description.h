// A node tree as a content file describes it, checked and ready to build.
#pragma once

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/math/vector.h"

namespace engine {

class ComponentClass;

struct ComponentDescription {
  const ComponentClass* cls = nullptr;
  bool enabled = true;
  Json fields;  // an object: field name to value
  // A component that came in through an embedded template writes its node references from
  // that template's top ("HoleParent/Canvas"); they resolve with `ref_from` replaced by
  // `ref_to`, the path where the template was embedded.
  std::string ref_from;
  std::string ref_to;
};

struct NodeDescription {
  std::string name;
  std::string path;  // from the file's top
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{};
  Vec3 euler{};
  Vec3 scale = Vec3::One();
  std::vector<ComponentDescription> components;
  std::vector<NodeDescription> children;
};

}  // namespace engine
