// The UI hung under a hole shows only while the camera of its rig draws the view. Such a canvas
// is a screen-space one, so without this it would stay on screen over the other phase's view
// after the game has moved to another camera rig.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/node_ref.h"

namespace engine {
class Camera;
class Canvas;
class Node;
}  // namespace engine

// The camera a rig carries, at "Center/Rot/Zoom/MainCamera".
inline constexpr const char* kRigCameraPath = "Center/Rot/Zoom/MainCamera";

// Enables every canvas under `holder` (inactive nodes included) while the camera of `rig` is
// enabled and active, and disables them otherwise; without a rig, or for a holder in no scene,
// the canvases are left alone. Called every frame: the canvases and the rig's camera are looked
// up again only when the tree has changed shape since.
class RigCanvases {
 public:
  void Show(engine::Node& holder, const engine::Node* rig);

 private:
  const engine::Node* holder_ = nullptr;
  const engine::Node* rig_ = nullptr;
  std::uint64_t version_ = 0;
  std::vector<engine::ComponentRef<engine::Canvas>> canvases_;
  engine::ComponentRef<engine::Camera> camera_;
};
