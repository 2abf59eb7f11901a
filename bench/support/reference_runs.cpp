/*
 * Runs the physics and tessellation libraries directly. A world of unit-mass boxes is built over a
 * plain ground, a second ground with a hole can be added and its hole moved, and the caller then
 * steps the world and reads back counts and positions. User indices on the collision objects
 * decide which ground a box meets, so they are set before an object joins the world. The holed
 * ground is four scaled boxes around a small triangle mesh, whose indices come from the
 * tessellator defined at the end.
 */
#include "bench/support/reference_runs.h"

#include <GL/glu.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace bench::reference {

namespace {

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}

// Which ground a body meets: user index 1 plain ground, 2 holed ground, 0 a body.
struct GroundFilter : btOverlapFilterCallback {
  // Once installed, this callback replaces the library's group and mask test. Two grounds never
  // pair and two bodies always do; a body and a ground pair only when the body's second index
  // names that ground. A body with second index 1 over the holed ground (2) gives false and falls
  // through it.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    int ga = a->getUserIndex(), gb = b->getUserIndex();
    if (ga && gb) return false;
    int ground = ga ? ga : gb;
    if (!ground) return true;
    const btCollisionObject* body = ga ? b : a;
    return body->getUserIndex2() == ground;
  }
};

// Our world's figures for the same bodies (RigidBody's defaults and the world's time before
// sleep); the sleep thresholds are the library's defaults in both.
constexpr btScalar kAngularDamping = 0.05f;
constexpr btScalar kLinearDamping = 0;
constexpr btScalar kRestBeforeSleep = 0.4f;

// How far the rim mesh reaches out around the hole's bounds.
constexpr float kRimMargin = 0.5f;

}  // namespace

// Members are destroyed in reverse order, so the bodies go before the shapes they point to, but
// also before the world; the destructor of RawWorld therefore takes them out of the world first.
struct RawWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  GroundFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRigidBody>> grounds;
  // The mesh shape reads these two arrays in place through `triangles`, so they must stay alive
  // and unmoved while the rim is in the world.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;

  // The holed ground: its border, the rim's square where it was added, its turn, the four
  // boxes of the flat part (unit boxes scaled) and the rim's object.
  Vec2 border_lo{}, border_hi{}, rim_lo{}, rim_hi{};
  btTransform turn;
  btRigidBody* slabs[4] = {};
  // Null until a holed ground is added; MoveHole tests this.
  btRigidBody* rim = nullptr;
  // The hole's current displacement from where it was added, not from its previous place.
  Vec2 offset{};

  // Places the four boxes of the flat part around the rim moved by `offset`.
  void PlaceSlabs(Vec2 at) {
    Vec2 lo{rim_lo.x + at.x, rim_lo.y + at.y}, hi{rim_hi.x + at.x, rim_hi.y + at.y};
    // Tested before any box is touched, so a throw leaves the ground as it was. The strict
    // comparisons give all four boxes a positive width, and the negated form also rejects NaN.
    if (!(lo.x > border_lo.x && lo.y > border_lo.y && hi.x < border_hi.x && hi.y < border_hi.y))
      throw std::invalid_argument(
          "reference holed ground: the hole's rim would leave the border; move it less far");
    // Left and right strips over the border's full height, then the pieces below and above the rim
    // between them. With a border of -5..5 and a rim of -1..1 on both axes, the left strip is x
    // -5..-1, y -5..5: scaled to 4 x 10 x 1 and centred at (-3, 0).
    const Vec2 parts[4][2] = {{border_lo, {lo.x, border_hi.y}},
                              {{hi.x, border_lo.y}, border_hi},
                              {{lo.x, border_lo.y}, {hi.x, lo.y}},
                              {{lo.x, hi.y}, {hi.x, border_hi.y}}};
    for (int k = 0; k < 4; ++k) {
      Vec2 a = parts[k][0], b = parts[k][1];
      btRigidBody& slab = *slabs[k];
      slab.getCollisionShape()->setLocalScaling(btVector3(b.x - a.x, b.y - a.y, 1));
      // The box is 1 thick, so a centre at z = 0.5 puts one face exactly in the plane z = 0.
      slab.setWorldTransform(turn * btTransform(btQuaternion::getIdentity(),
                                                btVector3((a.x + b.x) / 2, (a.y + b.y) / 2, 0.5f)));
      // The world does not refresh the bounds of resting objects, so without this the broadphase
      // would keep finding the slab at its old place.
      if (slab.getBroadphaseHandle()) world.updateSingleAabb(&slab);
    }
  }

  // A static body that rests from the start, as a careful user adds a ground.
  void AddGround(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, int index) {
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shape.get());
    ci.m_startWorldTransform = pose;
    auto ground = std::make_unique<btRigidBody>(ci);
    // Set before the body is added, because adding can already pair it with what it overlaps, and
    // the filter reads this index.
    ground->setUserIndex(index);
    world.addRigidBody(ground.get());
    ground->setActivationState(ISLAND_SLEEPING);
    // Moving the owners leaves the objects where they are, so the raw pointers held by the body
    // and the world stay valid when the vectors grow.
    shapes.push_back(std::move(shape));
    grounds.push_back(std::move(ground));
  }
};

RawWorld::RawWorld(const std::vector<BoxBody>& bodies, Vec3 ground_size)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m.filter);
  m.world.setGravity(btVector3(0, -9.81f, 0));
  m.world.setForceUpdateAllAabbs(false);
  gDeactivationTime = kRestBeforeSleep;  // the library keeps one for the whole program
  // The library takes half extents. A ground 2 high gets a half height of 1 and its centre at y =
  // -1, which puts the top at y = 0.
  m.AddGround(std::make_unique<btBoxShape>(ToBt(ground_size) * 0.5f),
              btTransform(btQuaternion::getIdentity(), btVector3(0, -ground_size.y / 2, 0)), 1);
  for (const BoxBody& b : bodies) {
    auto shape = std::make_unique<btBoxShape>(ToBt(b.size) * 0.5f);
    btVector3 inertia;
    // Without an inertia of its own the body would have zero inertia, which the library treats as
    // unable to rotate.
    shape->calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape.get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(b.position));
    ci.m_linearDamping = kLinearDamping;
    ci.m_angularDamping = kAngularDamping;
    auto body = std::make_unique<btRigidBody>(ci);
    body->setUserIndex(0);
    // A body marked for the holed ground meets no ground at all until AddHoledGround is called.
    body->setUserIndex2(b.on_holed_ground ? 2 : 1);
    m.world.addRigidBody(body.get());
    m.shapes.push_back(std::move(shape));
    m.bodies.push_back(std::move(body));
  }
}

RawWorld::~RawWorld() {
  Impl& m = *impl_;
  for (auto& b : m.bodies)
    m.world.removeRigidBody(b.get());
  for (auto& g : m.grounds)
    m.world.removeRigidBody(g.get());
}

void RawWorld::AddHoledGround(const std::vector<Vec2>& border, const std::vector<Vec2>& hole,
                              Quat rotation) {
  Impl& m = *impl_;
  auto bounds = [](const std::vector<Vec2>& path, Vec2& lo, Vec2& hi) {
    lo = hi = path.front();
    for (Vec2 p : path) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  };
  // Checked before `bounds` runs, since that reads the first point of each path. All argument
  // checks come before the first change to the world.
  if (border.size() != 4 || hole.size() < 3)
    throw std::invalid_argument(
        "reference holed ground: the border needs 4 points (an axis-aligned rectangle) and the "
        "hole at least 3; got " +
        std::to_string(border.size()) + " and " + std::to_string(hole.size()));
  Vec2 b_lo, b_hi, h_lo, h_hi;
  bounds(border, b_lo, b_hi);
  bounds(hole, h_lo, h_hi);
  for (Vec2 p : border)
    if ((p.x != b_lo.x && p.x != b_hi.x) || (p.y != b_lo.y && p.y != b_hi.y))
      throw std::invalid_argument(
          "reference holed ground: the border is not an axis-aligned rectangle");
  // The rim: the hole's bounds grown by the margin, which must stay inside the border.
  Vec2 r_lo{h_lo.x - kRimMargin, h_lo.y - kRimMargin},
      r_hi{h_hi.x + kRimMargin, h_hi.y + kRimMargin};
  // A hole spanning -1..1 has a rim spanning -1.5..1.5; a border ending exactly at 1.5 is refused,
  // as a slab would have no width.
  if (!(r_lo.x > b_lo.x && r_lo.y > b_lo.y && r_hi.x < b_hi.x && r_hi.y < b_hi.y))
    throw std::invalid_argument("reference holed ground: the hole and its rim of " +
                                std::to_string(kRimMargin) +
                                " do not lie inside the border; move the hole inwards");

  m.turn = btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
  m.border_lo = b_lo, m.border_hi = b_hi, m.rim_lo = r_lo, m.rim_hi = r_hi;
  // The flat part: four boxes around the rim, their tops in the plane, solid on the +z side
  // (under the surface, which faces -z).
  for (btRigidBody*& slab : m.slabs) {
    m.AddGround(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), m.turn, 2);
    slab = m.grounds.back().get();
  }
  // The slabs entered the world as unit boxes at the origin; this gives them their real sizes and
  // bounds.
  m.PlaceSlabs({0, 0});

  // The rim: the square around the hole minus the hole, in a triangle mesh.
  std::vector<Vec2> square = {r_lo, {r_hi.x, r_lo.y}, r_hi, {r_lo.x, r_hi.y}};
  BareTessellator tessellator;
  // The square comes first, so its points are indices 0 to 3 and the hole's start at 4. The vertex
  // loop below must keep this order.
  tessellator.Triangulate({square, hole});
  m.indices = tessellator.triangles();
  for (const std::vector<Vec2>& path : {std::cref(square), std::cref(hole)})
    for (Vec2 p : path)
      m.vertices.insert(m.vertices.end(), {p.x, p.y, 0});
  m.triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(m.indices.size() / 3), m.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(m.vertices.size() / 3), m.vertices.data(),
      static_cast<int>(3 * sizeof(btScalar)));
  m.AddGround(std::make_unique<btBvhTriangleMeshShape>(m.triangles.get(), true), m.turn, 2);
  m.rim = m.grounds.back().get();
}

void RawWorld::MoveHole(Vec2 offset) {
  Impl& m = *impl_;
  if (!m.rim) throw std::invalid_argument("reference holed ground: MoveHole needs one added");
  // The rim's square before and after, in the world, grown by the contact distance.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  // Covers both places of the rim: for a rim of -1.5..1.5 moved from 0 to 2 along x, the box spans
  // -1.5..3.5 before the margin and the turn.
  for (Vec2 at : {m.offset, offset}) {
    btVector3 a, b;
    btTransformAabb(btVector3(m.rim_lo.x + at.x, m.rim_lo.y + at.y, 0),
                    btVector3(m.rim_hi.x + at.x, m.rim_hi.y + at.y, 0), 0.05f, m.turn, a, b);
    lo.setMin(a), hi.setMax(b);
  }
  // May throw, so it runs before the rim or the stored offset changes.
  m.PlaceSlabs(offset);
  m.rim->setWorldTransform(
      m.turn * btTransform(btQuaternion::getIdentity(), btVector3(offset.x, offset.y, 0)));
  m.world.updateSingleAabb(m.rim);
  m.offset = offset;
  for (auto& b : m.bodies) {
    if (b->getUserIndex2() != 2 || b->isActive()) continue;
    btVector3 b_lo, b_hi;
    b->getAabb(b_lo, b_hi);
    // Forced activation also restarts the body's rest timer, so it stays awake long enough to
    // start falling.
    if (TestAabbAgainstAabb2(b_lo, b_hi, lo, hi)) b->activate(true);
  }
}

void RawWorld::KeepAwake() {
  // This state also wakes sleeping bodies, and later ordinary state changes do not override it.
  for (auto& b : impl_->bodies)
    b->setActivationState(DISABLE_DEACTIVATION);
}

void RawWorld::Step(float delta) {
  // Zero substeps selects the library's variable step: a delta of 1/30 is one step of 1/30, with
  // no remainder carried over. A delta of zero simulates nothing.
  impl_->world.stepSimulation(delta, 0, delta);
}

std::size_t RawWorld::awake_count() const {
  std::size_t n = 0;
  for (auto& b : impl_->bodies)
    n += b->isActive() ? 1 : 0;
  return n;
}

std::size_t RawWorld::count_below(float y) const {
  std::size_t n = 0;
  // Compares the body's centre, so a unit box resting on y = 0 counts as 0.5.
  for (auto& b : impl_->bodies)
    n += b->getWorldTransform().getOrigin().y() < y ? 1 : 0;
  return n;
}

Vec3 RawWorld::position(std::size_t body) const {
  // Bodies keep the order of the constructor's list; an index past the end throws
  // std::out_of_range.
  const btVector3& p = impl_->bodies.at(body)->getWorldTransform().getOrigin();
  return {p.x(), p.y(), p.z()};
}

struct BareTessellator::Impl {
  GLUtesselator* tess = nullptr;
  std::vector<GLdouble> coords;
  std::vector<int> out;
  static void Begin(GLenum, void*) {}
  // Does nothing, but registering an edge flag callback makes the library emit separate triangles
  // instead of fans and strips, so `out` is plain index triples.
  static void Edge(GLboolean, void*) {}
  static void End(void*) {}
  static void Vertex(void* v, void* self) {
    // The pointer is not an address: it carries the point's index, packed in by Triangulate.
    static_cast<Impl*>(self)->out.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(v)));
  }
  // Where contours cross, the library asks for a new vertex; handing back the first neighbour's
  // index keeps the output within the input points.
  static void Combine(GLdouble*, void* data[4], GLfloat*, void** out, void*) { *out = data[0]; }
};

BareTessellator::BareTessellator() : impl_(std::make_unique<Impl>()) {
  GLUtesselator* t = impl_->tess = gluNewTess();
  if (!t) throw std::runtime_error("bare tessellator: the library could not make a tessellator");
  gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Begin));
  gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Edge));
  gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::End));
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Vertex));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Combine));
  // With the odd rule a hole inside the square has winding 0 or 2, both even, so it is left out
  // whichever way its points run.
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  // Fixes the plane instead of having it computed, and makes the triangles counter-clockwise seen
  // from the -z side.
  gluTessNormal(t, 0, 0, -1);
}

BareTessellator::~BareTessellator() {
  gluDeleteTess(impl_->tess);
}

std::size_t BareTessellator::Triangulate(const std::vector<std::vector<Vec2>>& paths) {
  Impl& m = *impl_;
  std::size_t total = 0;
  for (auto& p : paths)
    total += p.size();
  // Sized in full before any address is taken, because the library is given pointers into it that
  // must hold until the polygon ends.
  m.coords.resize(total * 3);
  m.out.clear();
  // The second argument reaches the callbacks as their last parameter, which is how the static
  // functions find this object.
  gluTessBeginPolygon(m.tess, &m);
  std::size_t index = 0;
  for (auto& path : paths) {
    gluTessBeginContour(m.tess);
    for (Vec2 p : path) {
      // After a path of 4 points, the next path's first point has index 4 and starts at
      // coords[12].
      GLdouble* c = &m.coords[index * 3];
      c[0] = p.x, c[1] = p.y, c[2] = 0;
      gluTessVertex(m.tess, c, reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
      ++index;
    }
    gluTessEndContour(m.tess);
  }
  gluTessEndPolygon(m.tess);
  return m.out.size();
}

const std::vector<int>& BareTessellator::triangles() const {
  // The next Triangulate call overwrites this list, so copy it to keep it.
  return impl_->out;
}

}  // namespace bench::reference
