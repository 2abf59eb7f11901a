// The physics world's warnings about one node: `physics: "<node path>": <what>`.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine::physics_detail {

inline void Warn(Log& log, const Node& node, std::string_view what) {
  std::string line = "physics: \"" + node.Path() + "\": ";
  line += what;
  log.Warning(line);
}

}  // namespace engine::physics_detail
