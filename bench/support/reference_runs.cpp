#include "engine/physics/reference_runs.h"

#include <GL/glu.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace engine::reference {

namespace {
btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}

// Which ground a body meets: user index 1 plain ground, 2 holed ground, 0 a body.
struct GroundFilter : btOverlapFilterCallback {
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
}  // namespace

struct RawWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  GroundFilter filter;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btBoxShape> ground_shape;
  std::unique_ptr<btCollisionObject> ground;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btBvhTriangleMeshShape> mesh_shape;
  std::unique_ptr<btCollisionObject> holed;
};

RawWorld::RawWorld(const std::vector<BoxBody>& bodies, Vec3 ground_size)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m.filter);
  m.world.setGravity(btVector3(0, -9.81f, 0));
  m.ground_shape = std::make_unique<btBoxShape>(ToBt(ground_size) * 0.5f);
  m.ground = std::make_unique<btCollisionObject>();
  m.ground->setCollisionShape(m.ground_shape.get());
  m.ground->setWorldTransform(
      btTransform(btQuaternion::getIdentity(), btVector3(0, -ground_size.y / 2, 0)));
  m.ground->setUserIndex(1);
  m.world.addCollisionObject(m.ground.get());
  for (const BoxBody& b : bodies) {
    auto shape = std::make_unique<btBoxShape>(ToBt(b.size) * 0.5f);
    btVector3 inertia;
    shape->calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape.get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(b.position));
    ci.m_angularDamping = 0.05f;
    auto body = std::make_unique<btRigidBody>(ci);
    body->setUserIndex(0);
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
  m.world.removeCollisionObject(m.ground.get());
  if (m.holed) m.world.removeCollisionObject(m.holed.get());
}

void RawWorld::AddHoledGround(const Mesh& mesh, Quat rotation) {
  Impl& m = *impl_;
  for (Vec3 v : mesh.vertices)
    m.vertices.insert(m.vertices.end(), {v.x, v.y, v.z});
  for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s)
    m.indices.insert(m.indices.end(), mesh.triangles(s).begin(), mesh.triangles(s).end());
  m.triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(m.indices.size() / 3), m.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(mesh.vertices.size()), m.vertices.data(),
      static_cast<int>(3 * sizeof(btScalar)));
  m.mesh_shape = std::make_unique<btBvhTriangleMeshShape>(m.triangles.get(), true);
  m.holed = std::make_unique<btCollisionObject>();
  m.holed->setCollisionShape(m.mesh_shape.get());
  m.holed->setWorldTransform(
      btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w)));
  m.holed->setUserIndex(2);
  m.world.addCollisionObject(m.holed.get());
}

void RawWorld::KeepAwake() {
  for (auto& b : impl_->bodies)
    b->setActivationState(DISABLE_DEACTIVATION);
}

void RawWorld::Step(float delta) {
  impl_->world.stepSimulation(delta, 0, delta);
}

std::size_t RawWorld::awake_count() const {
  std::size_t n = 0;
  for (auto& b : impl_->bodies)
    n += b->isActive() ? 1 : 0;
  return n;
}

Vec3 RawWorld::position(std::size_t body) const {
  const btVector3& p = impl_->bodies.at(body)->getWorldTransform().getOrigin();
  return {p.x(), p.y(), p.z()};
}

struct BareTessellator::Impl {
  GLUtesselator* tess = nullptr;
  std::vector<GLdouble> coords;
  std::vector<int> out;
  static void Begin(GLenum, void*) {}
  static void Edge(GLboolean, void*) {}
  static void End(void*) {}
  static void Vertex(void* v, void* self) {
    static_cast<Impl*>(self)->out.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(v)));
  }
  static void Combine(GLdouble*, void* data[4], GLfloat*, void** out, void*) { *out = data[0]; }
};

BareTessellator::BareTessellator() : impl_(std::make_unique<Impl>()) {
  GLUtesselator* t = impl_->tess = gluNewTess();
  gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Begin));
  gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Edge));
  gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::End));
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Vertex));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Combine));
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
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
  m.coords.resize(total * 3);
  m.out.clear();
  gluTessBeginPolygon(m.tess, &m);
  std::size_t index = 0;
  for (auto& path : paths) {
    gluTessBeginContour(m.tess);
    for (Vec2 p : path) {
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

}  // namespace engine::reference
