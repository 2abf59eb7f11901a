#include "stage/stage_watch.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "stage/stage_controller.h"

StageController* StageWatch::Find(engine::Scene& scene) {
  StageController* kept = scene.Resolve(stage_);
  if (kept && kept->node().active_in_hierarchy()) return kept;
  // Gone, and nothing has joined the tree since the last search: still none. An inactive one
  // is searched past each frame, as another may be active.
  if (!kept && scene.structure_version() == searched_at_version_) return nullptr;
  searched_at_version_ = scene.structure_version();
  StageController* found = scene.FindFirst<StageController>();
  stage_ = found;
  return found;
}
