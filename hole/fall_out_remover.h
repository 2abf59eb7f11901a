// Removes the falling objects that have left the stage: every object on the layer "FallObject"
// below this node whose world height drops under `kill_height_` (a content value, in world
// units) is destroyed at once, and the removal is traced as "fell_off" with its node's path.
//
// Objects that drop through the hole are captured on their way down, in the capture trigger
// under the hole, and then wait for their own removal: those (whose destruction has been asked
// for) are left alone, so every capture is counted and weighed first. At its first frame the
// remover warns when the kill height is not below the bottom of a capture trigger in its subtree.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

namespace engine {
class RigidBody;
}

class FallOutRemover : public engine::Component {
 public:
  static constexpr const char* kFallObjectLayer = "FallObject";

  float kill_height_ = -10;  // editor

  void HandleFirstFrame();
  void HandlePhysicsStep();

  // The lowest world height of the capture trigger in this node's subtree, if it has one.
  std::optional<float> CaptureBottom() const;

  static void Describe(engine::ClassBuilder<FallOutRemover>& c);

 private:
  // The bodies below this node, in tree order, inactive ones included: gathered again only when
  // the tree's shape changes (a node joins or moves, a component is added); a destroyed one
  // no longer resolves, and activity is looked at every step.
  void GatherBodies();

  std::vector<engine::ComponentRef<engine::RigidBody>> bodies_;
  std::uint64_t gathered_at_version_ = 0;
  bool gathered_ = false;
};
