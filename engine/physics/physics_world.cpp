#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/polygon_triangulator.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/triangle_mesh_shapes.h"
#include "engine/scene/node.h"

namespace engine {

using physics_detail::DescribeMesh;
using physics_detail::kFlatTolerance;
using physics_detail::kSmallMeshShapeType;
using physics_detail::kSmallMeshTriangles;
using physics_detail::SmallMeshShape;
using physics_detail::TreeMeshShape;

namespace {

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Equal bit for bit, so that a refused NaN is not seen as new again and again.
bool SameBits(Vec3 a, Vec3 b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

struct PairKey {
  Collider* a;
  Collider* b;
  bool operator==(const PairKey&) const = default;
};
PairKey MakeKey(Collider* x, Collider* y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}
struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    auto a = reinterpret_cast<std::uintptr_t>(k.a), b = reinterpret_cast<std::uintptr_t>(k.b);
    return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull));
  }
};

}  // namespace

struct NodeRec;

// Attached to every simulated object: which node and which colliders it stands for.
struct ObjInfo {
  NodeRec* rec = nullptr;
  std::vector<Collider*> colliders;  // child shape i is colliders[i]
  bool trigger = false;
  Collider* ColliderAt(int child) const {
    if (colliders.size() == 1 || child < 0 || static_cast<std::size_t>(child) >= colliders.size())
      return colliders.front();
    return colliders[child];
  }
};

// An edge of a triangle mesh by its two end points, the lesser first, so that an edge shared
// by two triangles compares equal.
using Edge = std::array<btScalar, 6>;

// What tells two flat meshes apart: their plane and their border.
struct FlatOutline {
  bool flat = false;  // every vertex in one plane
  btVector3 normal{0, 0, 0};
  btVector3 origin{0, 0, 0};
  std::vector<Edge> border;  // the edges used by an odd number of triangles, sorted
};

// One collision shape and whatever triangle data it reads.
struct ShapeHolder {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::optional<physics_detail::FlatMesh> how;  // for a mesh, once worked out
  std::optional<FlatOutline> outline;           // for a mesh, once asked for
};

// A collider standing on its own: static, a trigger, or both.
struct Piece {
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<ObjInfo> info;
};

// Everything the world keeps for one node that has colliders or a body.
struct NodeRec {
  Node* node = nullptr;
  RigidBody* body = nullptr;
  std::vector<Collider*> colliders;
  std::size_t index = 0;  // in Impl::recs

  std::vector<std::unique_ptr<ShapeHolder>> shapes;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<ObjInfo> rigid_info;
  std::vector<Piece> pieces;

  Vec3 position{};
  Quat rotation{};
  // The node's own pose under its parent when last looked at: a move that leaves it as it
  // was came from an ancestor.
  const Node* parent = nullptr;
  Vec3 local_position{};
  Quat local_rotation{};
  Vec3 scale{};       // the scale in use
  Vec3 seen_scale{};  // the node's scale when last looked at, which may be refused
  int layer = 0;
  bool built = false;

  bool dynamic() const { return rigid && !body->is_kinematic(); }

  void NoteLocalPose() {
    parent = node->parent();
    local_position = node->local_position();
    local_rotation = node->local_rotation();
  }
  bool CarriedByParent() const {
    return node->parent() == parent && node->local_position() == local_position &&
           node->local_rotation() == local_rotation;
  }
};

struct PhysicsWorld::Impl {
  // Decides which pairs of objects the broad phase keeps: layers, ignored pairs, statics.
  struct MeetFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<ObjInfo*>(
          static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<ObjInfo*>(
          static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      if (!a || !b) return true;
      return impl->ShouldMeet(*a, *b);
    }
  };

  explicit Impl(Runtime& r) : runtime(r) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    filter.impl = this;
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
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  MeetFilter filter;
  PolygonTriangulator triangulator;
  std::vector<int> triangles;  // the triangulator's output, kept between meshes

  std::unordered_map<const Node*, std::unique_ptr<NodeRec>> by_node;
  std::vector<NodeRec*> recs;

  std::unordered_set<PairKey, PairHash> ignored;
  std::unordered_map<const Collider*, std::vector<Collider*>> ignored_of;
  std::unordered_set<Collider*> known;  // colliders that point at this world

  std::unordered_set<PairKey, PairHash> overlaps;  // collider pairs inside a trigger now
  // The same pairs in the order they were found, each with its two sides in the order the
  // simulation listed them. Handlers are told in this order: the set's own order, and the
  // order of a key's sides, follow the colliders' addresses, which differ from run to run,
  // and the handlers' order can change what the simulation does next.
  std::vector<PairKey> overlap_order;
  std::vector<PairKey> found;  // scratch for AfterSimulate
  std::unordered_set<PairKey, PairHash> found_set;

  // Gathered while the world is brought in line with the nodes: bodies carried along by a
  // moved ancestor (their own pose under it unchanged), and the solid objects that were moved
  // otherwise.
  std::vector<btRigidBody*> riders;
  std::vector<const btCollisionObject*> movers;
  // Scratch for WakeAfterMoves, kept so that a physics step does not allocate them anew.
  std::unordered_map<const btCollisionObject*, bool> rider_supported;
  std::unordered_set<const btCollisionObject*> moved;
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> links;

  // After moves, wakes what lost its footing. A carried body keeps its rest (asleep, or its
  // time towards sleep) when it lies on something that moved, directly or through other
  // carried bodies lying on it: a pile at rest in a carried basket moves as one and needs no
  // solving. Any other carried body wakes, so that one lifted off the ground falls back, and
  // so does any body touching a static collider that moved.
  void WakeAfterMoves() {
    rider_supported.clear();
    for (btRigidBody* r : riders)
      rider_supported[r] = false;
    moved.clear();
    moved.insert(movers.begin(), movers.end());
    links.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      if (manifold->getNumContacts() == 0) continue;
      const btCollisionObject* a = manifold->getBody0();
      const btCollisionObject* b = manifold->getBody1();
      bool a_moved = moved.count(a) != 0, b_moved = moved.count(b) != 0;
      bool a_rides = rider_supported.count(a) != 0, b_rides = rider_supported.count(b) != 0;
      if ((a_moved || a_rides) && (b_moved || b_rides)) links.emplace_back(a, b);
      if (a_moved && !b_rides && !b->isStaticOrKinematicObject()) b->activate(true);
      if (b_moved && !a_rides && !a->isStaticOrKinematicObject()) a->activate(true);
    }
    auto holds = [&](const btCollisionObject* o) {
      auto it = rider_supported.find(o);
      return it == rider_supported.end() ? moved.count(o) != 0 : it->second;
    };
    for (bool grew = true; grew;) {
      grew = false;
      for (auto [a, b] : links) {
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
          auto it = rider_supported.find(to);
          if (it != rider_supported.end() && !it->second && holds(from)) grew = it->second = true;
        }
      }
    }
    for (btRigidBody* r : riders)
      if (!rider_supported[r]) r->activate(true);
  }

  bool IsIgnored(Collider* a, Collider* b) const {
    return !ignored.empty() && ignored.count(MakeKey(a, b)) != 0;
  }

  bool ShouldMeet(const ObjInfo& a, const ObjInfo& b) const {
    if (a.rec == b.rec) return false;
    if (!a.rec->body && !b.rec->body) return false;  // two static colliders never meet
    if (!runtime.project().LayersCollide(a.rec->layer, b.rec->layer)) return false;
    if (ignored.empty()) return true;
    for (Collider* ca : a.colliders)
      for (Collider* cb : b.colliders)
        if (!IsIgnored(ca, cb)) return true;
    return false;
  }

  NodeRec& RecFor(Node& node) {
    auto& slot = by_node[&node];
    if (!slot) {
      slot = std::make_unique<NodeRec>();
      slot->node = &node;
      slot->index = recs.size();
      recs.push_back(slot.get());
    }
    return *slot;
  }

  void DropIfEmpty(NodeRec& rec) {
    if (rec.body || !rec.colliders.empty()) return;
    Tear(rec);
    std::size_t i = rec.index;
    recs[i] = recs.back();
    recs[i]->index = i;
    recs.pop_back();
    by_node.erase(rec.node);  // frees rec
  }

  void Warn(const Node& node, const std::string& what) {
    runtime.log().Warning("physics, \"" + node.Path() + "\": " + what);
  }

  // Wakes every body that touches `object`, so none is left resting on a shape that goes.
  void WakeTouching(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphaseProxy* other = nullptr;
      if (pairs[i].m_pProxy0 == proxy)
        other = pairs[i].m_pProxy1;
      else if (pairs[i].m_pProxy1 == proxy)
        other = pairs[i].m_pProxy0;
      if (!other) continue;
      auto* o = static_cast<btCollisionObject*>(other->m_clientObject);
      if (!o->isStaticOrKinematicObject()) o->activate(true);
    }
  }

  btCollisionShape* MakeShape(NodeRec& rec, Collider& c, bool bake_scale) {
    auto holder = std::make_unique<ShapeHolder>();
    switch (c.kind()) {
      case Collider::Kind::kBox: {
        Vec3 s = static_cast<BoxCollider&>(c).size();
        if (!Finite(s)) {
          Warn(c.node(), "box size is not a finite number; the collider is left out");
          return nullptr;
        }
        holder->shape = std::make_unique<btBoxShape>(
            btVector3(std::abs(s.x), std::abs(s.y), std::abs(s.z)) * 0.5f);
        break;
      }
      case Collider::Kind::kSphere: {
        float r = static_cast<SphereCollider&>(c).radius();
        if (!std::isfinite(r)) {
          Warn(c.node(), "sphere radius is not a finite number; the collider is left out");
          return nullptr;
        }
        holder->shape = std::make_unique<btSphereShape>(std::abs(r));
        break;
      }
      case Collider::Kind::kCapsule: {
        auto& cap = static_cast<CapsuleCollider&>(c);
        float r = std::abs(cap.radius()), h = std::abs(cap.height());
        if (!std::isfinite(r) || !std::isfinite(h)) {
          Warn(c.node(), "capsule size is not a finite number; the collider is left out");
          return nullptr;
        }
        float mid = std::max(0.0f, h - 2 * r);
        if (cap.direction() == 0)
          holder->shape = std::make_unique<btCapsuleShapeX>(r, mid);
        else if (cap.direction() == 2)
          holder->shape = std::make_unique<btCapsuleShapeZ>(r, mid);
        else
          holder->shape = std::make_unique<btCapsuleShape>(r, mid);
        break;
      }
      case Collider::Kind::kMesh: {
        const auto& mesh = static_cast<MeshCollider&>(c).shared_mesh();
        if (!mesh || mesh->empty()) return nullptr;  // touches nothing
        Vec3 scale = bake_scale ? rec.scale : Vec3::One();
        Vec3 center = c.center();
        holder->vertices.reserve(mesh->vertices.size() * 3);
        for (Vec3 v : mesh->vertices) {
          Vec3 p = (v + center).Scaled(scale);
          if (!Finite(p)) {
            Warn(c.node(),
                 "mesh has a vertex that is not a finite number; the collider is left out");
            return nullptr;
          }
          holder->vertices.insert(holder->vertices.end(), {p.x, p.y, p.z});
        }
        for (std::size_t s = 0; s < mesh->sub_mesh_count(); ++s) {
          const auto& t = mesh->triangles(s);
          holder->indices.insert(holder->indices.end(), t.begin(), t.end());
        }
        if (holder->indices.size() / 3 <= kSmallMeshTriangles) {
          holder->how = DescribeMesh(holder->vertices, holder->indices);
          holder->shape =
              std::make_unique<SmallMeshShape>(holder->vertices, holder->indices, *holder->how);
          break;
        }
        holder->triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(holder->indices.size() / 3), holder->indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
            holder->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        holder->shape = std::make_unique<TreeMeshShape>(holder->triangles.get(), false);
        break;
      }
    }
    btCollisionShape* shape = holder->shape.get();
    rec.shapes.push_back(std::move(holder));
    return shape;
  }

  btCompoundShape* MakeCompound(NodeRec& rec) {
    auto holder = std::make_unique<ShapeHolder>();
    holder->shape = std::make_unique<btCompoundShape>(false);
    auto* compound = static_cast<btCompoundShape*>(holder->shape.get());
    rec.shapes.push_back(std::move(holder));
    return compound;
  }

  // The shape of one collider placed at its centre and scaled with its node.
  btCollisionShape* PlacedShape(NodeRec& rec, Collider& c) {
    bool mesh = c.kind() == Collider::Kind::kMesh;
    btCollisionShape* shape = MakeShape(rec, c, true);
    if (!shape || mesh) return shape;
    if (c.center() == Vec3{}) {
      shape->setLocalScaling(ToBt(rec.scale));
      return shape;
    }
    btCompoundShape* wrap = MakeCompound(rec);
    wrap->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c.center())), shape);
    wrap->setLocalScaling(ToBt(rec.scale));
    return wrap;
  }

  btTransform PoseOf(const NodeRec& rec) const {
    return btTransform(ToBt(rec.rotation), ToBt(rec.position));
  }

  // Takes every simulated object of the node out of the world and frees it.
  void Tear(NodeRec& rec) {
    if (rec.rigid) {
      if (rec.body && !rec.body->is_kinematic())
        rec.body->velocity_ = FromBt(rec.rigid->getLinearVelocity());
      WakeTouching(*rec.rigid);
      world.removeRigidBody(rec.rigid.get());
      rec.rigid.reset();
      rec.rigid_info.reset();
    }
    for (auto& p : rec.pieces) {
      WakeTouching(*p.object);
      world.removeCollisionObject(p.object.get());
    }
    rec.pieces.clear();
    rec.shapes.clear();
  }

  // Makes the node's simulated objects again from its body and colliders as they are now.
  void Build(NodeRec& rec) {
    Tear(rec);
    Node& node = *rec.node;
    Vec3 position = node.position();
    Quat rotation = node.rotation();
    if (!Finite(position) || !Finite(rotation)) {
      Warn(node, "refused a position or rotation that is not a finite number");
      if (!rec.built) rec.position = {}, rec.rotation = {};
      node.SetPosition(rec.position);
      node.SetRotation(rec.rotation);
    } else {
      rec.position = position;
      rec.rotation = rotation;
    }
    rec.seen_scale = node.lossy_scale();
    if (Finite(rec.seen_scale)) {
      rec.scale = rec.seen_scale;
    } else {
      Warn(node, "refused a scale that is not a finite number");
      if (!rec.built) rec.scale = Vec3::One();
    }
    rec.layer = node.layer();
    rec.built = true;
    rec.NoteLocalPose();
    btTransform pose = PoseOf(rec);

    if (rec.body) {
      RigidBody& b = *rec.body;
      auto info = std::make_unique<ObjInfo>();
      info->rec = &rec;
      std::vector<Collider*> solid;
      for (Collider* c : rec.colliders)
        if (!c->is_trigger()) solid.push_back(c);
      btCollisionShape* shape = nullptr;
      if (solid.size() == 1 && solid[0]->center() == Vec3{}) {
        shape = MakeShape(rec, *solid[0], solid[0]->kind() == Collider::Kind::kMesh);
        if (shape) {
          if (solid[0]->kind() != Collider::Kind::kMesh) shape->setLocalScaling(ToBt(rec.scale));
          info->colliders.push_back(solid[0]);
        }
      }
      if (!shape) {
        btCompoundShape* compound = MakeCompound(rec);
        for (Collider* c : solid) {
          if (btCollisionShape* child = MakeShape(rec, *c, false)) {
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center())),
                                    child);
            info->colliders.push_back(c);
          }
        }
        compound->setLocalScaling(ToBt(rec.scale));
        shape = compound;
      }
      bool kinematic = b.is_kinematic();
      float mass = b.mass();
      if (!kinematic && !(mass > 0 && std::isfinite(mass))) {
        Warn(node,
             "rigid body mass " + std::to_string(mass) + " is not a positive number; 1 is used");
        mass = 1;
      }
      if (kinematic) mass = 0;
      btVector3 inertia(0, 0, 0);
      if (!kinematic) {
        if (!info->colliders.empty())
          shape->calculateLocalInertia(mass, inertia);
        else
          inertia = btVector3(1, 1, 1) * (mass * 0.1f);
      }
      btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
      ci.m_startWorldTransform = pose;
      ci.m_linearDamping = std::clamp(b.drag(), 0.0f, 1.0f);
      ci.m_angularDamping = std::clamp(b.angular_drag(), 0.0f, 1.0f);
      rec.rigid = std::make_unique<btRigidBody>(ci);
      btRigidBody& rb = *rec.rigid;
      if (kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
      }
      if (!b.use_gravity() || kinematic) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setLinearFactor(btVector3(b.position_locked(0) ? 0 : 1, b.position_locked(1) ? 0 : 1,
                                   b.position_locked(2) ? 0 : 1));
      rb.setAngularFactor(btVector3(b.rotation_locked(0) ? 0 : 1, b.rotation_locked(1) ? 0 : 1,
                                    b.rotation_locked(2) ? 0 : 1));
      rb.setUserPointer(info.get());
      if (info->colliders.empty()) info->colliders.push_back(nullptr);  // never reported
      rec.rigid_info = std::move(info);
      world.addRigidBody(&rb);
      if (!b.use_gravity() || kinematic) rb.setGravity(btVector3(0, 0, 0));
      if (!kinematic) rb.setLinearVelocity(ToBt(b.velocity_) * rb.getLinearFactor());
    }

    for (Collider* c : rec.colliders) {
      if (rec.body && !c->is_trigger()) continue;  // part of the body
      btCollisionShape* shape = PlacedShape(rec, *c);
      if (!shape) continue;
      Piece piece;
      piece.info = std::make_unique<ObjInfo>();
      piece.info->rec = &rec;
      piece.info->colliders.push_back(c);
      piece.info->trigger = c->is_trigger();
      piece.object = std::make_unique<btCollisionObject>();
      btCollisionObject& o = *piece.object;
      o.setCollisionShape(shape);
      o.setWorldTransform(pose);
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (c->is_trigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setActivationState(DISABLE_DEACTIVATION);
      } else {
        // A solid static shape counts as resting, so that bodies asleep on it are not tested
        // against it in every step; bodies that move against it are, and a new mesh wakes
        // what touches it.
        o.setActivationState(ISLAND_SLEEPING);
      }
      o.setCollisionFlags(flags);
      o.setUserPointer(piece.info.get());
      world.addCollisionObject(&o);
      rec.pieces.push_back(std::move(piece));
    }
  }

  // A static mesh collider that gets a new mesh keeps its object and its pairs: only the
  // shape is swapped, and the bodies touching it wake with their contacts flushed. This is
  // the holed ground's path, taken in every step the hole moves. False when it does not apply.
  bool SwapMesh(NodeRec& rec, Collider& c) {
    if (c.kind() != Collider::Kind::kMesh || rec.body) return false;
    Piece* piece = nullptr;
    for (auto& p : rec.pieces)
      if (p.info->colliders.front() == &c) piece = &p;
    if (!piece) return false;
    btCollisionObject& o = *piece->object;
    btCollisionShape* old_shape = o.getCollisionShape();
    int type = old_shape->getShapeType();
    if (type != TRIANGLE_MESH_SHAPE_PROXYTYPE && type != kSmallMeshShapeType) return false;
    std::size_t old_index = rec.shapes.size();
    for (std::size_t i = 0; i < rec.shapes.size(); ++i)
      if (rec.shapes[i]->shape.get() == old_shape) old_index = i;
    if (old_index == rec.shapes.size()) return false;
    btCollisionShape* shape = MakeShape(rec, c, true);  // appended to rec.shapes
    if (!shape) return false;  // an empty mesh: the object goes, through a full build

    btVector3 lo, hi;
    if (ChangedArea(*rec.shapes[old_index], *rec.shapes.back(), lo, hi)) {
      btVector3 world_lo, world_hi;
      btTransformAabb(lo, hi, kChangedAreaMargin, o.getWorldTransform(), world_lo, world_hi);
      FlushContacts(o, &world_lo, &world_hi);
    } else {
      FlushContacts(o, nullptr, nullptr);
    }
    o.setCollisionShape(shape);
    world.updateSingleAabb(&o);
    rec.shapes.erase(rec.shapes.begin() + static_cast<std::ptrdiff_t>(old_index));
    return true;
  }

  // How far around a changed area of a flat mesh bodies still count as touching it.
  static constexpr btScalar kChangedAreaMargin = 0.05f;

  // Where two flat meshes in one plane differ, in their local space: the box around the
  // border edges that only one of them has (any part of the surface that comes or goes is
  // enclosed by such edges). False when that cannot be told (a mesh that is not flat, two
  // planes): the whole mesh counts as changed then. True with an inverted box when the
  // surfaces are the same.
  static bool ChangedArea(ShapeHolder& before, ShapeHolder& after, btVector3& lo, btVector3& hi) {
    const FlatOutline& a = OutlineOf(before);
    const FlatOutline& b = OutlineOf(after);
    if (!a.flat || !b.flat) return false;
    if (std::abs(a.normal.dot(b.normal)) < 1 - 1e-6f ||
        std::abs(b.normal.dot(a.origin - b.origin)) > kFlatTolerance)
      return false;
    lo.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    hi = -lo;
    auto take = [&](const Edge& e) {
      for (int k = 0; k < 2; ++k) {
        btVector3 p(e[3 * k], e[3 * k + 1], e[3 * k + 2]);
        lo.setMin(p);
        hi.setMax(p);
      }
    };
    // The symmetric difference of the two sorted border lists.
    auto i = a.border.begin(), j = b.border.begin();
    while (i != a.border.end() || j != b.border.end()) {
      if (j == b.border.end() || (i != a.border.end() && *i < *j)) {
        take(*i++);
      } else if (i == a.border.end() || *j < *i) {
        take(*j++);
      } else {
        ++i, ++j;
      }
    }
    return true;
  }

  // The outline of a mesh shape, worked out the first time it is asked for.
  static const FlatOutline& OutlineOf(ShapeHolder& h) {
    if (h.outline) return *h.outline;
    FlatOutline& out = h.outline.emplace();
    if (!h.how) h.how = DescribeMesh(h.vertices, h.indices);
    if (!h.how->flat) return out;
    const std::vector<btScalar>& v = h.vertices;
    for (auto [i0, i1] : h.how->border) {
      Edge p{v[3 * i0], v[3 * i0 + 1], v[3 * i0 + 2], v[3 * i1], v[3 * i1 + 1], v[3 * i1 + 2]};
      Edge q{p[3], p[4], p[5], p[0], p[1], p[2]};
      out.border.push_back(std::min(p, q));
    }
    std::sort(out.border.begin(), out.border.end());
    out.flat = true;
    out.normal = h.how->normal;
    out.origin = h.how->origin;
    return out;
  }

  // Wakes the bodies touching `object` and drops the contact points of those pairs; with an
  // area (world box), only the bodies whose box reaches into it: the others rest on a part of
  // the surface that stayed as it was.
  void FlushContacts(btCollisionObject& object, const btVector3* area_lo,
                     const btVector3* area_hi) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphasePair& pair = pairs[i];
      btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                 : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                           : nullptr;
      if (!other) continue;
      if (area_lo && !TestAabbAgainstAabb2(other->m_aabbMin, other->m_aabbMax, *area_lo, *area_hi))
        continue;
      auto* o = static_cast<btCollisionObject*>(other->m_clientObject);
      if (!o->isStaticOrKinematicObject()) o->activate(true);
      if (pair.m_algorithm) {
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int k = 0; k < manifolds.size(); ++k)
          manifolds[k]->clearManifold();
      }
    }
  }
  btManifoldArray manifolds;

  // The trigger-exit handlers of every pair with `c` in it, now.
  void ExitAll(Collider& c) {
    std::vector<PairKey> gone;
    for (const PairKey& k : overlap_order)
      if (k.a == &c || k.b == &c) gone.push_back(k);
    for (const PairKey& k : gone)
      overlaps.erase(MakeKey(k.a, k.b));
    std::erase_if(overlap_order, [&](const PairKey& k) { return k.a == &c || k.b == &c; });
    for (const PairKey& k : gone)
      Dispatch(k, false);
  }

  static void Tell(Collider& self, Collider& other, bool entry) {
    Node& node = self.node();
    for (std::size_t i = 0; i < node.component_count(); ++i) {
      Component* comp = node.component(i);
      TriggerFn fn = entry ? comp->component_class().on_trigger_entry
                           : comp->component_class().on_trigger_exit;
      if (fn && comp->is_active_and_enabled()) fn(*comp, other);
    }
  }
  static void Dispatch(const PairKey& k, bool entry) {
    Tell(*k.a, *k.b, entry);
    Tell(*k.b, *k.a, entry);
  }

  btCollisionObject* ObjectOf(Collider& c) {
    auto it = by_node.find(&c.node());
    if (it == by_node.end()) return nullptr;
    NodeRec& rec = *it->second;
    for (auto& p : rec.pieces)
      if (p.info->colliders.front() == &c) return p.object.get();
    if (rec.rigid)
      for (Collider* x : rec.rigid_info->colliders)
        if (x == &c) return rec.rigid.get();
    return nullptr;
  }
};

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

PhysicsWorld::~PhysicsWorld() {
  for (NodeRec* rec : impl_->recs) {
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
  if (c.in_world_) return;
  c.in_world_ = true;
  NodeRec& rec = m.RecFor(c.node());
  rec.colliders.push_back(&c);
  m.Build(rec);
}

void PhysicsWorld::Remove(Collider& c) {
  Impl& m = *impl_;
  if (!c.in_world_) return;
  c.in_world_ = false;
  m.ExitAll(c);
  auto it = m.by_node.find(&c.node());
  if (it == m.by_node.end()) return;
  NodeRec& rec = *it->second;
  std::erase(rec.colliders, &c);
  if (rec.body || !rec.colliders.empty())
    m.Build(rec);
  else
    m.DropIfEmpty(rec);
}

void PhysicsWorld::Rebuild(Collider& c) {
  auto it = impl_->by_node.find(&c.node());
  if (!c.in_world_ || it == impl_->by_node.end()) return;
  if (!impl_->SwapMesh(*it->second, c)) impl_->Build(*it->second);
}

void PhysicsWorld::Forget(Collider& c) {
  Impl& m = *impl_;
  if (c.in_world_) Remove(c);
  auto it = m.ignored_of.find(&c);
  if (it != m.ignored_of.end()) {
    for (Collider* other : it->second) {
      m.ignored.erase(MakeKey(&c, other));
      if (other != &c) std::erase(m.ignored_of[other], &c);
    }
    m.ignored_of.erase(it);
  }
  m.known.erase(&c);
  c.world_ = nullptr;
}

void PhysicsWorld::Add(RigidBody& b) {
  Impl& m = *impl_;
  b.world_ = this;
  if (b.in_world_) return;
  NodeRec& rec = m.RecFor(b.node());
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
  auto it = m.by_node.find(&b.node());
  if (it == m.by_node.end()) return;
  NodeRec& rec = *it->second;
  m.Tear(rec);
  rec.body = nullptr;
  if (!rec.colliders.empty())
    m.Build(rec);
  else
    m.DropIfEmpty(rec);
}

void PhysicsWorld::Rebuild(RigidBody& b) {
  auto it = impl_->by_node.find(&b.node());
  if (b.in_world_ && it != impl_->by_node.end()) impl_->Build(*it->second);
}

void PhysicsWorld::Forget(RigidBody& b) {
  if (b.in_world_) Remove(b);
  b.world_ = nullptr;
}

namespace {
btRigidBody* RigidOf(const std::unordered_map<const Node*, std::unique_ptr<NodeRec>>& by_node,
                     const RigidBody& b) {
  auto it = by_node.find(&b.node());
  if (it == by_node.end() || it->second->body != &b) return nullptr;
  return it->second->rigid.get();
}
}  // namespace

Vec3 PhysicsWorld::VelocityOf(const RigidBody& b) const {
  btRigidBody* rb = RigidOf(impl_->by_node, b);
  return rb ? FromBt(rb->getLinearVelocity()) : b.velocity_;
}

void PhysicsWorld::SetVelocityOf(RigidBody& b, Vec3 v) {
  if (btRigidBody* rb = RigidOf(impl_->by_node, b)) {
    if (b.is_kinematic()) return;
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());  // locked axes keep still
    if (v != Vec3{}) rb->activate(true);
  }
}

Vec3 PhysicsWorld::AngularVelocityOf(const RigidBody& b) const {
  btRigidBody* rb = RigidOf(impl_->by_node, b);
  return rb ? FromBt(rb->getAngularVelocity()) : Vec3{};
}

bool PhysicsWorld::IsSleeping(const RigidBody& b) const {
  btRigidBody* rb = RigidOf(impl_->by_node, b);
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(RigidBody& b) {
  if (btRigidBody* rb = RigidOf(impl_->by_node, b)) rb->activate(true);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  Impl& m = *impl_;
  PairKey key = MakeKey(&a, &b);
  a.world_ = this, b.world_ = this;
  m.known.insert(&a), m.known.insert(&b);
  if (ignore) {
    if (!m.ignored.insert(key).second) return;
    m.ignored_of[&a].push_back(&b);
    if (&a != &b) m.ignored_of[&b].push_back(&a);
  } else {
    if (!m.ignored.erase(key)) return;
    std::erase(m.ignored_of[&a], &b);
    std::erase(m.ignored_of[&b], &a);
  }
  // Pairs already found keep going until they part, so bring this one in line now.
  btCollisionObject* oa = m.ObjectOf(a);
  btCollisionObject* ob = m.ObjectOf(b);
  if (!oa || !ob || oa == ob) return;
  btBroadphaseProxy* pa = oa->getBroadphaseHandle();
  btBroadphaseProxy* pb = ob->getBroadphaseHandle();
  if (!pa || !pb) return;
  btOverlappingPairCache* cache = m.broadphase.getOverlappingPairCache();
  bool meet = m.ShouldMeet(*static_cast<ObjInfo*>(oa->getUserPointer()),
                           *static_cast<ObjInfo*>(ob->getUserPointer()));
  // Only bodies wake: a static collider made active would stay so, and every body asleep on
  // it would be tested against it in every step.
  auto wake_bodies = [&] {
    for (btCollisionObject* o : {oa, ob})
      if (!o->isStaticOrKinematicObject()) o->activate(true);
  };
  if (!meet) {
    // A body asleep on what it now ignores must fall.
    if (cache->findPair(pa, pb)) {
      cache->removeOverlappingPair(pa, pb, &m.dispatcher);
      wake_bodies();
    }
  } else if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
    cache->addOverlappingPair(pa, pb);
    wake_bodies();
  }
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
  return impl_->IsIgnored(const_cast<Collider*>(&a), const_cast<Collider*>(&b));
}

std::shared_ptr<Mesh> PhysicsWorld::CreateMesh(const PolygonCollider2D& polygon) {
  auto mesh = std::make_shared<Mesh>();
  const Node& node = polygon.node();
  mesh->name = node.name();
  Vec3 position = node.position();
  Quat rotation = node.rotation();
  std::vector<std::vector<Vec2>> paths;
  paths.reserve(polygon.path_count());
  std::size_t total = 0;
  for (const auto& path : polygon.paths()) {
    std::vector<Vec2> placed;
    placed.reserve(path.size());
    for (Vec2 p : path) {
      Vec3 w = rotation.Rotate({p.x, p.y, 0}) + position;
      placed.push_back({w.x, w.y});
    }
    total += placed.size();
    paths.push_back(std::move(placed));
  }
  std::string error = impl_->triangulator.TriangulateInto(paths, impl_->triangles);
  if (!error.empty()) {
    impl_->Warn(node, "no mesh from the 2D polygon: " + error + "; the mesh is empty");
    return mesh;
  }
  mesh->vertices.reserve(total);
  mesh->uv0.reserve(total);
  for (const auto& path : paths)
    for (Vec2 p : path) {
      mesh->vertices.push_back({p.x, p.y, 0});
      mesh->uv0.push_back(p);
    }
  mesh->normals.assign(total, Vec3{0, 0, -1});
  mesh->SetTriangles(impl_->triangles);
  return mesh;
}

PhysicsWorld::Counts PhysicsWorld::counts() const {
  Counts c;
  for (NodeRec* rec : impl_->recs) {
    c.bodies += rec->rigid ? 1 : 0;
    c.colliders += rec->colliders.size();
    c.shapes += rec->shapes.size();
  }
  c.objects = static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
  c.trigger_pairs = impl_->overlaps.size();
  return c;
}

void PhysicsWorld::Simulate(float fixed_delta) {
  Impl& m = *impl_;
  if (!(fixed_delta > 0) || !std::isfinite(fixed_delta)) return;

  // Bring the world in line with nodes that were moved, scaled or put on another layer.
  for (std::size_t i = 0; i < m.recs.size(); ++i) {
    NodeRec& rec = *m.recs[i];
    Node& node = *rec.node;
    if (!SameBits(node.lossy_scale(), rec.seen_scale) || node.layer() != rec.layer) {
      m.Build(rec);
      continue;
    }
    Vec3 p = node.position();
    Quat q = node.rotation();
    if (p == rec.position && q == rec.rotation) continue;
    if (!Finite(p) || !Finite(q)) {
      m.Warn(node,
             "refused a position or rotation that is not a finite number; the body stays where it "
             "was");
      node.SetPosition(rec.position);
      node.SetRotation(rec.rotation);
      continue;
    }
    rec.position = p;
    rec.rotation = q;
    bool carried = rec.CarriedByParent();
    rec.NoteLocalPose();
    btTransform pose = m.PoseOf(rec);
    if (rec.rigid) {
      // A kinematic body keeps its previous pose as the interpolation pose: the step takes its
      // velocity from the move, so it pushes what it meets.
      rec.rigid->setWorldTransform(pose);
      if (!rec.body->is_kinematic()) rec.rigid->setInterpolationWorldTransform(pose);
      if (carried && !rec.body->is_kinematic())
        m.riders.push_back(rec.rigid.get());  // woken below unless it lies on what moved
      else
        rec.rigid->activate(true);
      if (!carried || rec.body->is_kinematic()) m.movers.push_back(rec.rigid.get());
      m.world.updateSingleAabb(rec.rigid.get());
    }
    for (auto& piece : rec.pieces) {
      piece.object->setWorldTransform(pose);
      m.world.updateSingleAabb(piece.object.get());
      if (!piece.info->trigger) m.movers.push_back(piece.object.get());
    }
  }
  if (!m.riders.empty() || !m.movers.empty()) m.WakeAfterMoves();
  m.riders.clear();
  m.movers.clear();

  m.world.stepSimulation(fixed_delta, 0, fixed_delta);

  // Moving bodies carry their nodes.
  for (NodeRec* rec : m.recs) {
    if (!rec->rigid || rec->body->is_kinematic() || !rec->rigid->isActive()) continue;
    const btTransform& t = rec->rigid->getWorldTransform();
    Vec3 p = FromBt(t.getOrigin());
    Quat q = FromBt(t.getRotation());
    if (p == rec->position && q == rec->rotation) continue;
    Node& node = *rec->node;
    if (!Finite(p) || !Finite(q) || !Finite(FromBt(rec->rigid->getLinearVelocity()))) {
      m.Warn(node,
             "the simulation gave a position or velocity that is not a finite number; the body is "
             "put back");
      btTransform back = m.PoseOf(*rec);
      rec->rigid->setWorldTransform(back);
      rec->rigid->setInterpolationWorldTransform(back);
      rec->rigid->setLinearVelocity(btVector3(0, 0, 0));
      rec->rigid->setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    if (p != rec->position) node.SetPosition(p);
    if (q != rec->rotation) node.SetRotation(q);
    rec->position = node.position();
    rec->rotation = node.rotation();
    rec->NoteLocalPose();
    if (!rec->pieces.empty()) {
      btTransform pose = m.PoseOf(*rec);
      for (auto& piece : rec->pieces) {
        piece.object->setWorldTransform(pose);
        m.world.updateSingleAabb(piece.object.get());
      }
    }
  }
}

void PhysicsWorld::AfterSimulate() {
  Impl& m = *impl_;
  m.found.clear();
  m.found_set.clear();
  int n = m.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    auto* a = static_cast<ObjInfo*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<ObjInfo*>(manifold->getBody1()->getUserPointer());
    if (!a || !b || (!a->trigger && !b->trigger)) continue;
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      if (point.getDistance() >= 0) continue;
      Collider* ca = a->ColliderAt(point.m_index0);
      Collider* cb = b->ColliderAt(point.m_index1);
      if (!ca || !cb || m.IsIgnored(ca, cb)) continue;
      if (m.found_set.insert(MakeKey(ca, cb)).second) m.found.push_back({ca, cb});
    }
  }

  std::vector<PairKey> exits, entries;
  for (const PairKey& k : m.overlap_order)
    if (!m.found_set.count(MakeKey(k.a, k.b))) exits.push_back(k);
  for (const PairKey& k : m.found)
    if (!m.overlaps.count(MakeKey(k.a, k.b))) entries.push_back(k);
  if (exits.empty() && entries.empty()) return;
  m.overlaps = m.found_set;
  m.overlap_order = m.found;

  // Handlers may enable, disable or destroy anything: colliders stay allocated until the end
  // of the frame, and an entry whose pair ended meanwhile is dropped.
  for (const PairKey& k : exits)
    m.Dispatch(k, false);
  for (const PairKey& k : entries)
    if (m.overlaps.count(MakeKey(k.a, k.b))) m.Dispatch(k, true);
}

}  // namespace engine
