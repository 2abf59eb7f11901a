// Switches each falling object between the two grounds: away from the hole it stands on the
// plain ground; while it is inside this trigger around the hole it stands on the holed ground
// and drops wherever the hole is under it.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Collider;
}

class ColliderDementionChanger : public engine::Component {
 public:
  static constexpr const char* kFallObjectLayer = "FallObject";

  // Every falling object of the loaded scene (inactive ones too) on the plain ground.
  void AllFallObjectsIgnoreHoledCollider();
  void HandleFirstFrame() { AllFallObjectsIgnoreHoledCollider(); }
  void HandleTriggerEntry(engine::Collider& other);
  void HandleTriggerExit(engine::Collider& other);

  engine::ComponentRef<engine::Collider>
      groundDefaultCollider;  // editor: the ground without a hole
  engine::ComponentRef<engine::Collider>
      groundHoledCollider;  // editor: the ground with the hole cut out

  static void Describe(engine::ClassBuilder<ColliderDementionChanger>& c);

 private:
  bool IsFallObject(const engine::Collider& c) const;
  void StandOnPlainGround(engine::Collider& c);
  void StandOnHoledGround(engine::Collider& c);
};
