/*
 * Keeps one record for a node, holding its rigid body and colliders, and has the record built into
 * simulated objects again when one of them joins, leaves or changes. Components carry two marks
 * set here: in_world_ says the component is listed in its node's record, while world_ can stay set
 * after it leaves, until Forget. A physics step calls Simulate, which brings the objects in line
 * with the nodes, advances them and carries the results back, and then AfterSimulate, which works
 * from the contacts that step found.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/conversions.h"
#include "engine/physics/internal/world_impl.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::NodeRec;
using physics_detail::ObjInfo;
using physics_detail::ToBt;

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

// Components can outlive the world, so their marks are cleared before the records are torn down.
// Records list just the colliders now in the world; `known` also has disabled ones and those
// merely named to IgnoreCollision, whose pointers would otherwise dangle.
PhysicsWorld::~PhysicsWorld() {
  for (NodeRec* rec : impl_->records.all()) {
    if (rec->body) rec->body->world_ = nullptr, rec->body->in_world_ = false;
    for (Collider* c : rec->colliders)
      c->in_world_ = false;
    impl_->Tear(*rec);
  }
  for (Collider* c : impl_->known)
    c->world_ = nullptr;
}

Vec3 PhysicsWorld::gravity() const {
  return FromBt(impl_->world.getGravity());
}
void PhysicsWorld::SetGravity(Vec3 g) {
  if (!Finite(g)) {
    impl_->runtime.log().Warning("physics: refused a gravity that is not a finite number");
    return;
  }
  impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::Add(Collider& c) {
  Impl& m = *impl_;
  c.world_ = this;
  m.known.insert(&c);
  // Without this check a second Add would list the collider twice in its record.
  if (c.in_world_) return;
  c.in_world_ = true;
  NodeRec& rec = m.records.For(c.node());
  rec.colliders.push_back(&c);
  m.Build(rec);
}

void PhysicsWorld::Remove(Collider& c) {
  Impl& m = *impl_;
  if (!c.in_world_) return;
  c.in_world_ = false;
  // The record is looked up after the exits, not before, so that a change to the records in
  // between cannot leave a stale pointer. With in_world_ already false, a nested Remove of the
  // same collider returns at once.
  m.triggers.ExitAll(c);
  NodeRec* rec = m.records.Find(c.node());
  if (!rec) return;
  std::erase(rec->colliders, &c);
  // A body without colliders still needs its record; just a record with neither is dropped.
  if (rec->body || !rec->colliders.empty())
    m.Build(*rec);
  else
    m.DropIfEmpty(*rec);
}

void PhysicsWorld::Rebuild(Collider& c) {
  NodeRec* rec = impl_->records.Find(c.node());
  if (!c.in_world_ || !rec) return;
  // Swapping the mesh in place is tried first; if that is refused, the whole node is built again.
  if (!impl_->SwapMesh(*rec, c)) impl_->Build(*rec);
}

void PhysicsWorld::Forget(Collider& c) {
  Impl& m = *impl_;
  // Remove comes first because it still needs the collider's node and record. Dropping it from
  // `known` keeps the destructor from writing to a collider that is gone.
  if (c.in_world_) Remove(c);
  m.filter.Forget(c);
  m.known.erase(&c);
  c.world_ = nullptr;
}

void PhysicsWorld::Add(RigidBody& b) {
  Impl& m = *impl_;
  b.world_ = this;
  if (b.in_world_) return;
  NodeRec& rec = m.records.For(b.node());
  // The first body keeps the node. The second has in_world_ left false, so its own methods fall
  // back to their stored values.
  if (rec.body && rec.body != &b) {
    m.Warn(b.node(), "a second rigid body on one node is left out of the simulation");
    return;
  }
  b.in_world_ = true;
  rec.body = &b;
  m.Build(rec);
}

void PhysicsWorld::Remove(RigidBody& b) {
  Impl& m = *impl_;
  if (!b.in_world_) return;
  b.in_world_ = false;
  NodeRec* rec = m.records.Find(b.node());
  if (!rec) return;
  // Torn down while the record still names the body; colliders that remain are then built again
  // without one.
  m.Tear(*rec);
  rec->body = nullptr;
  if (!rec->colliders.empty())
    m.Build(*rec);
  else
    m.DropIfEmpty(*rec);
}

void PhysicsWorld::Rebuild(RigidBody& b) {
  NodeRec* rec = impl_->records.Find(b.node());
  if (b.in_world_ && rec) impl_->Build(*rec);
}

void PhysicsWorld::Forget(RigidBody& b) {
  if (b.in_world_) Remove(b);
  b.world_ = nullptr;
}

namespace {
// Null when the node has no record, when another body holds it, or when no simulated body exists;
// callers then use a fallback or do nothing.
btRigidBody* RigidOf(const physics_detail::NodeRecords& records, const RigidBody& b) {
  NodeRec* rec = records.Find(b.node());
  if (!rec || rec->body != &b) return nullptr;
  return rec->rigid.get();
}
}  // namespace

Vec3 PhysicsWorld::VelocityOf(const RigidBody& b) const {
  btRigidBody* rb = RigidOf(impl_->records, b);
  return rb ? FromBt(rb->getLinearVelocity()) : b.velocity_;
}

void PhysicsWorld::SetVelocityOf(RigidBody& b, Vec3 v) {
  if (btRigidBody* rb = RigidOf(impl_->records, b)) {
    // A kinematic body follows its node, so the simulation is not given a velocity for it.
    if (b.is_kinematic()) return;
    // A factor of (1, 0, 1) turns (2, 3, 4) into (2, 0, 4).
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());  // locked axes keep still
    // Setting zero does not wake a sleeper, so code that stops a body in every step lets it rest.
    if (v != Vec3{}) rb->activate(true);
  }
}

Vec3 PhysicsWorld::AngularVelocityOf(const RigidBody& b) const {
  btRigidBody* rb = RigidOf(impl_->records, b);
  return rb ? FromBt(rb->getAngularVelocity()) : Vec3{};
}

bool PhysicsWorld::IsSleeping(const RigidBody& b) const {
  btRigidBody* rb = RigidOf(impl_->records, b);
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(RigidBody& b) {
  if (btRigidBody* rb = RigidOf(impl_->records, b)) rb->activate(true);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  Impl& m = *impl_;
  a.world_ = this, b.world_ = this;
  // An inactive collider may never have been added, so both are registered here for the destructor
  // to find.
  m.known.insert(&a), m.known.insert(&b);
  if (!(ignore ? m.filter.Ignore(a, b) : m.filter.StopIgnoring(a, b))) return;
  // Pairs already found keep going until they part, so bring this one in line now.
  btCollisionObject* oa = m.ObjectOf(a);
  btCollisionObject* ob = m.ObjectOf(b);
  // Two colliders can belong to one simulated object, which forms no pair with itself.
  if (!oa || !ob || oa == ob) return;
  btBroadphaseProxy* pa = oa->getBroadphaseHandle();
  btBroadphaseProxy* pb = ob->getBroadphaseHandle();
  if (!pa || !pb) return;
  btOverlappingPairCache& cache = m.pairs();
  // Asked anew rather than read from `ignore`, because layers count too: ending the ignoring does
  // not join colliders whose layers may not collide.
  bool meet = m.filter.ShouldMeet(*static_cast<ObjInfo*>(oa->getUserPointer()),
                                  *static_cast<ObjInfo*>(ob->getUserPointer()));
  // Only bodies wake: a static collider made active would stay so, and every body asleep on
  // it would be tested against it in every step.
  auto wake_bodies = [&] {
    for (btCollisionObject* o : {oa, ob})
      if (!o->isStaticOrKinematicObject()) o->activate(true);
  };
  if (!meet) {
    // A body asleep on what it now ignores must fall.
    if (cache.findPair(pa, pb)) {
      // The dispatcher is passed because the pair's contact data is freed with it.
      cache.removeOverlappingPair(pa, pb, &m.dispatcher);
      wake_bodies();
    }
  } else if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
    // The broadphase reports a pair when two boxes begin to overlap; these already do, so the pair
    // is added by hand.
    cache.addOverlappingPair(pa, pb);
    wake_bodies();
  }
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
  return impl_->filter.IsIgnored(const_cast<Collider*>(&a), const_cast<Collider*>(&b));
}

std::shared_ptr<Mesh> PhysicsWorld::CreateMesh(const PolygonCollider2D& polygon) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = polygon.node().name();
  // The result can be dropped: on a bad outline the new mesh keeps its name and stays empty.
  CreateMeshInto(polygon, *mesh);
  return mesh;
}

bool PhysicsWorld::CreateMeshInto(const PolygonCollider2D& polygon, Mesh& mesh) {
  const Node& node = polygon.node();
  Vec3 position = node.position();
  Quat rotation = node.rotation();
  // The placed paths go into buffers the world keeps, as a holed ground is made anew in every
  // step its hole moves.
  std::vector<std::vector<Vec2>>& paths = impl_->placed_paths;
  paths.resize(polygon.path_count());
  std::size_t total = 0;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const auto& path = polygon.paths()[k];
    std::vector<Vec2>& placed = paths[k];
    placed.clear();
    for (Vec2 p : path) {
      // Rotation, then position; the node's scale is not applied. Point (1, 2) turned 180 degrees
      // about z on a node at (5, 0, 0) lands at (4, -2).
      Vec3 w = rotation.Rotate({p.x, p.y, 0}) + position;
      placed.push_back({w.x, w.y});
    }
    total += placed.size();
  }
  // Runs before the mesh is touched, so a failure leaves its old contents whole.
  std::string error = impl_->triangulator.TriangulateInto(paths, impl_->triangles);
  if (!error.empty()) {
    impl_->Warn(node, "no mesh from the 2D polygon: " + error + "; the mesh is empty");
    return false;
  }
  mesh.name = node.name();
  mesh.vertices.clear();
  mesh.uv0.clear();
  mesh.colors.clear();
  mesh.base_texture.reset();
  mesh.vertices.reserve(total);
  mesh.uv0.reserve(total);
  // Vertices must go in path after path, as the triangle indices count them: with a border of 4
  // points, a hole's first point is vertex 4.
  for (const auto& path : paths)
    for (Vec2 p : path) {
      mesh.vertices.push_back({p.x, p.y, 0});
      mesh.uv0.push_back(p);
    }
  mesh.normals.assign(total, Vec3{0, 0, -1});
  mesh.SetSubMeshCount(1);
  mesh.AssignTriangles(impl_->triangles);
  return true;
}

PhysicsWorld::Counts PhysicsWorld::counts() const {
  Counts c;
  for (NodeRec* rec : impl_->records.all()) {
    c.bodies += rec->rigid ? 1 : 0;
    // Counts colliders listed in records, so disabled ones in `known` are left out.
    c.colliders += rec->colliders.size();
    c.shapes += rec->shapes.size();
  }
  c.objects = static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
  c.trigger_pairs = impl_->triggers.size();
  return c;
}

void PhysicsWorld::Simulate(float fixed_delta) {
  Impl& m = *impl_;
  // Written as a negated comparison so that NaN is refused along with zero and negative steps.
  if (!(fixed_delta > 0) || !std::isfinite(fixed_delta)) return;
  m.FollowNodes();
  // Zero substeps makes Bullet advance once by the given time, instead of saving up time for steps
  // of a fixed size.
  m.world.stepSimulation(fixed_delta, 0, fixed_delta);
  m.CarryNodes();
}

void PhysicsWorld::AfterSimulate() {
  // A world without triggers, and with no pair left inside one, has no entries or exits to
  // find: the walk over every contact is spared.
  if (impl_->trigger_objects == 0 && impl_->triggers.size() == 0) return;
  impl_->triggers.Update(impl_->dispatcher, impl_->filter);
}

}  // namespace engine
