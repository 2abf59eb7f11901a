// The first active stage controller of a scene, for the components that watch the stage from
// outside it (the sound cues, the feedback effects). The one found is kept between frames and
// looked up in the scene again only when it is inactive, or gone while the tree has changed since
// the last search.
#pragma once

#include <cstdint>

#include "engine/scene/node_ref.h"

namespace engine {
class Scene;
}
class StageController;

class StageWatch {
 public:
  StageController* Find(engine::Scene& scene);

 private:
  engine::ComponentRef<StageController> stage_;
  std::uint64_t searched_at_version_ = 0;
};
