// A sprite: a handle on an image asset owned by the asset system, named by its asset path.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct Sprite {
  std::string path;  // the image asset's path, e.g. "ui/icon_star"
};

// A reference to a sprite; empty when there is none.
using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
