// Which pairs of simulated objects the broad phase keeps: never two parts of one node, never
// two static colliders, only layers the project lets collide, and not a pair of colliders
// told to ignore each other.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/internal/collider_pair.h"
#include "engine/physics/internal/records.h"

namespace engine {
class ProjectSettings;
}

namespace engine::physics_detail {

class CollisionFilter : public btOverlapFilterCallback {
 public:
  explicit CollisionFilter(const ProjectSettings& project) : project_(project) {}

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  bool ShouldMeet(const ObjInfo& a, const ObjInfo& b) const;
  bool IsIgnored(Collider* a, Collider* b) const {
    return !ignored_.empty() && ignored_.count(MakeKey(a, b)) != 0;
  }
  // Each true when the pair changed: it was not ignored before, or it was.
  bool Ignore(Collider& a, Collider& b);
  bool StopIgnoring(Collider& a, Collider& b);
  // Drops every ignored pair with `c` in it.
  void Forget(Collider& c);

 private:
  const ProjectSettings& project_;
  std::unordered_set<PairKey, PairHash> ignored_;
  std::unordered_map<const Collider*, std::vector<Collider*>> ignored_of_;
};

}  // namespace engine::physics_detail
