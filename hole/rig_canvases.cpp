#include "hole/rig_canvases.h"

#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/view/camera.h"

void ShowCanvasesWithRig(engine::Node& holder, const engine::Node* rig) {
  if (rig == nullptr) return;
  const engine::Node* at = rig->Find(kRigCameraPath);
  const engine::Camera* camera = at ? at->Get<engine::Camera>() : nullptr;
  bool show = camera && camera->enabled() && at->active_in_hierarchy();
  std::vector<engine::Canvas*> canvases;
  holder.GetAllInChildren(canvases, true);
  for (engine::Canvas* canvas : canvases)
    if (canvas->enabled() != show) canvas->SetEnabled(show);
}
