// The physics world: the simulation of bodies and colliders, stepped once in every physics
// step of the game loop, and the trigger bookkeeping that calls the trigger handlers after it.
//
// Each physics step:
//   Simulate       bodies and colliders whose node was moved, scaled or put on another layer
//                  since the last step are brought in line with it (kinematic bodies and
//                  colliders without a body follow their node); the simulation advances by
//                  exactly the fixed delta; moving bodies write their pose to their nodes.
//   AfterSimulate  the overlaps of triggers are found from the touching pairs; every new
//                  pair of colliders calls the trigger-entry handlers of the components of
//                  both nodes, every pair that ended calls the trigger-exit handlers.
// A collider disabled, deactivated or destroyed while inside a trigger gets its exit at once.
//
// Sleep: a body that, with everything it touches, has been slow (under 0.8 units/s and 1
// radian/s) for 0.4 s falls asleep and costs nothing until something wakes it: a move of its
// node, a body running into it, a static collider that moves or changes shape under it, a
// collision with what it lies on turned off. A body carried along by a moved ancestor node
// keeps its sleep while it lies on something that moved with it (a pile in a carried basket);
// otherwise the move wakes it.
//
// Layers: two colliders meet only when the project settings let their layers collide and
// they were not told to ignore each other.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/loop/frame_system.h"
#include "engine/math/vector.h"
#include "engine/mesh/mesh.h"

namespace engine {

class Runtime;
class Collider;
class RigidBody;
class PolygonCollider2D;

class PhysicsWorld : public FrameSystem {
 public:
  static constexpr FramePlace kPlace = FramePlace::kPhysics;

  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Simulate(float fixed_delta) override;
  void AfterSimulate() override;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Collisions and trigger contacts between `a` and `b` off (ignore = true) or back on. Holds
  // for inactive colliders too, until either is destroyed.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

  // A flat mesh from a 2D polygon collider: path 0 the outer border, further paths holes.
  // The points are placed with the collider's node position and rotation applied; vertices
  // are (x, y, 0), normals (0, 0, -1), texture coordinates the points' x and y. A bad outline
  // gives an empty mesh and one warning in the log naming the node and the fault.
  std::shared_ptr<Mesh> CreateMesh(const PolygonCollider2D& polygon);
  // The same into `mesh`, whose storage is reused: a holed ground made anew in every step its
  // hole moves allocates nothing once its buffers are large enough. False, with the warning,
  // for a bad outline; `mesh` is then left as it was.
  bool CreateMeshInto(const PolygonCollider2D& polygon, Mesh& mesh);

  // Live counts, for leak checks across stages.
  struct Counts {
    std::size_t bodies = 0;         // rigid bodies in the simulation
    std::size_t objects = 0;        // every simulated object, bodies included
    std::size_t shapes = 0;         // collision shapes alive
    std::size_t colliders = 0;      // colliders in the world
    std::size_t trigger_pairs = 0;  // pairs of colliders inside a trigger now
  };
  Counts counts() const;

  // --- used by the components
  void Add(Collider& c);
  void Remove(Collider& c);
  void Rebuild(Collider& c);
  void Forget(Collider& c);
  void Add(RigidBody& b);
  void Remove(RigidBody& b);
  void Rebuild(RigidBody& b);
  void Forget(RigidBody& b);
  Vec3 VelocityOf(const RigidBody& b) const;
  void SetVelocityOf(RigidBody& b, Vec3 v);
  Vec3 AngularVelocityOf(const RigidBody& b) const;
  bool IsSleeping(const RigidBody& b) const;
  void WakeUp(RigidBody& b);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
