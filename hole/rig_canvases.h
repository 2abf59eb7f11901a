// The UI hung under a hole shows only while the camera of its rig draws the view. Such a canvas
// is a screen-space one, so without this it would stay on screen over the other phase's view
// after the game has moved to another camera rig.
#pragma once

namespace engine {
class Node;
}

// The camera a rig carries, at "Center/Rot/Zoom/MainCamera".
inline constexpr const char* kRigCameraPath = "Center/Rot/Zoom/MainCamera";

// Enables every canvas under `holder` (inactive nodes included) while the camera of `rig` is
// enabled and active, and disables them otherwise. Without a rig the canvases are left alone.
void ShowCanvasesWithRig(engine::Node& holder, const engine::Node* rig);
