/*
 * Caches references to the holder's canvases and the rig's camera, then applies the camera's
 * present visibility to those canvases on each call.
 */
#include "hole/rig_canvases.h"

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/view/camera.h"

namespace {

const engine::Camera* RigCamera(const engine::Node& rig) {
  const engine::Node* at = rig.Find(kRigCameraPath);
  return at ? at->Get<engine::Camera>() : nullptr;
}

bool Shows(const engine::Camera* camera) {
  return camera && camera->enabled() && camera->node().active_in_hierarchy();
}

}  // namespace

void RigCanvases::Show(engine::Node& holder, const engine::Node* rig) {
  engine::Scene* scene = holder.scene();
  if (rig == nullptr || scene == nullptr) return;
  // A changed structure version forces a new search even for the same holder and rig, since
  // canvases may have come or gone.
  if (&holder != holder_ || rig != rig_ || scene->structure_version() != version_) {
    holder_ = &holder;
    rig_ = rig;
    version_ = scene->structure_version();
    std::vector<engine::Canvas*> found;
    holder.GetAllInChildren(found, true);
    canvases_.assign(found.begin(), found.end());
    camera_ = RigCamera(*rig);
  }
  // Read outside the cache, as the camera can be switched without a new search; one that no longer
  // resolves counts as hidden.
  bool show = Shows(scene->Resolve(camera_));
  for (const auto& ref : canvases_)
    if (engine::Canvas* canvas = scene->Resolve(ref); canvas && canvas->enabled() != show)
      canvas->SetEnabled(show);
}
