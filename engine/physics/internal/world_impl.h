// The physics world's state: the simulation library's world and what the engine keeps beside
// it. Each concept lives in its own file of this folder:
//   records.h           the record of each simulated node, its objects and shapes
//   world_objects.cpp   making and tearing down a node's simulated objects from its record
//   shape_building.*    collision shapes from colliders
//   mesh_swap.cpp       a static mesh collider's new mesh swapped in place
//   changed_region.*    where a flat mesh swapped for another changed
//   node_sync.cpp       the world brought in line with moved nodes, and moving bodies' poses
//                       written back to their nodes
//   sleep_keeper.*      who wakes when the world around a body changes
//   collision_filter.*  which pairs meet: layers, ignored pairs, statics
//   trigger_pairs.*     the pairs inside triggers and their handlers
#pragma once

#include <btBulletDynamicsCommon.h>

#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/physics/internal/changed_region.h"
#include "engine/physics/internal/collision_filter.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/internal/sleep_keeper.h"
#include "engine/physics/internal/trigger_pairs.h"
#include "engine/physics/internal/warning.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_triangulator.h"

namespace engine {

struct PhysicsWorld::Impl {
  using NodeRec = physics_detail::NodeRec;

  explicit Impl(Runtime& r) : runtime(r) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // The library keeps this one figure for every world of the program; all of ours use the
    // same value.
    gDeactivationTime = kRestBeforeSleep;
  }

  // A body slower than the library's thresholds (0.8 units/s, 1 radian/s), with all it
  // touches, for this long falls asleep: the library's 2 s kept bodies that had come to rest
  // in the solver for a hundred steps.
  static constexpr btScalar kRestBeforeSleep = 0.4f;

  Runtime& runtime;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // Sweep and prune over the world's box: its pairs are found in an order that follows only the
  // objects' boxes and the order they were added in. The library's tree broadphase reorders its
  // tree by comparing its nodes' addresses, so where memory landed would change the order of the
  // pairs, and with it the simulation, from one process to the next.
  static constexpr btScalar kWorldExtent = 4096;
  static constexpr unsigned kMaxObjects = 4095;
  bt32BitAxisSweep3 broadphase{btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                               btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxObjects + 1,
                               nullptr, true};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  physics_detail::CollisionFilter filter{runtime.project()};
  PolygonTriangulator triangulator;
  std::vector<int> triangles;                   // the triangulator's output, kept between meshes
  std::vector<std::vector<Vec2>> placed_paths;  // CreateMesh's placed outline, kept likewise

  physics_detail::NodeRecords records;
  std::unordered_set<Collider*> known;  // colliders that point at this world
  physics_detail::TriggerPairs triggers;
  std::size_t trigger_objects = 0;  // trigger pieces in the world
  physics_detail::SleepKeeper sleep_keeper;
  physics_detail::ChangedRegion changed;  // scratch for SwapMesh
  // The holder of the shape SwapMesh last took out of use, whose buffers the next one uses.
  std::unique_ptr<physics_detail::ShapeHolder> spare_shape;
  std::vector<btCollisionObject*> moved_;  // scratch for FollowNodes
  std::vector<NodeRec*> followed_;         // scratch for FollowNodes

  void Warn(const Node& node, std::string_view what) {
    physics_detail::Warn(runtime.log(), node, what);
  }
  btOverlappingPairCache& pairs() { return *broadphase.getOverlappingPairCache(); }

  // world_objects.cpp
  // Makes the node's simulated objects again from its body and colliders as they are now.
  void Build(NodeRec& rec);
  // Takes every simulated object of the node out of the world and frees it.
  void Tear(NodeRec& rec);
  // Frees the record of a node left with neither a body nor colliders.
  void DropIfEmpty(NodeRec& rec);
  // The simulated object that stands for `c`, if any.
  btCollisionObject* ObjectOf(Collider& c);

  // mesh_swap.cpp
  // A static mesh collider that gets a new mesh keeps its object and its pairs: only the
  // shape is swapped, and the bodies touching it wake with their contacts flushed. This is
  // the holed ground's path, taken in every step the hole moves. False when it does not apply.
  bool SwapMesh(NodeRec& rec, Collider& c);

  // node_sync.cpp
  // Brings the world in line with nodes that were moved, scaled or put on another layer, and
  // wakes what lost its footing.
  void FollowNodes();
  // Moving bodies carry their nodes.
  void CarryNodes();
};

}  // namespace engine
