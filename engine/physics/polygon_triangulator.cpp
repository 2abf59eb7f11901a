#include "engine/physics/polygon_triangulator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

double SignedArea(const std::vector<Vec2>& path) {
  double area = 0;
  for (std::size_t i = 0, n = path.size(); i < n; ++i) {
    Vec2 a = path[i], b = path[(i + 1) % n];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area / 2;
}

// Even-odd crossing test; points on the border count as either.
bool Inside(const std::vector<Vec2>& path, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    Vec2 a = path[i], b = path[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

std::string CheckOutline(const std::vector<std::vector<Vec2>>& paths) {
  if (paths.empty()) return "the polygon has no paths";
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const auto& path = paths[k];
    std::string name = k == 0 ? "the border (path 0)" : "hole path " + std::to_string(k);
    if (path.size() < 3)
      return name + " has " + std::to_string(path.size()) + " points; a path needs at least 3";
    float min_x = path[0].x, max_x = path[0].x, min_y = path[0].y, max_y = path[0].y;
    for (Vec2 p : path) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return name + " has a point that is not a finite number";
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
    double extent = std::max(max_x - min_x, max_y - min_y);
    if (std::abs(SignedArea(path)) <= 1e-9 * extent * extent || extent == 0)
      return name + " has no area";
    if (k > 0)
      for (Vec2 p : path)
        if (!Inside(paths[0], p)) return name + " is not inside the border";
  }
  return {};
}

}  // namespace

struct PolygonTriangulator::Impl {
  GLUtesselator* tess = nullptr;
  std::vector<GLdouble> coords;
  std::vector<int>* out = nullptr;
  bool crossing = false;
  GLenum error = 0;

  static void Begin(GLenum, void*) {}
  static void Edge(GLboolean, void*) {}
  static void End(void*) {}
  static void Vertex(void* vertex, void* self) {
    static_cast<Impl*>(self)->out->push_back(
        static_cast<int>(reinterpret_cast<std::intptr_t>(vertex)));
  }
  static void Combine(GLdouble*, void* data[4], GLfloat*, void** out, void* self) {
    static_cast<Impl*>(self)->crossing = true;
    *out = data[0];
  }
  static void Error(GLenum code, void* self) { static_cast<Impl*>(self)->error = code; }
};

PolygonTriangulator::PolygonTriangulator() : impl_(std::make_unique<Impl>()) {
  GLUtesselator* t = gluNewTess();
  impl_->tess = t;
  if (!t) return;
  gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Begin));
  gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Edge));
  gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::End));
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Vertex));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Combine));
  gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&Impl::Error));
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(t, 0, 0, -1);
}

PolygonTriangulator::~PolygonTriangulator() {
  if (impl_->tess) gluDeleteTess(impl_->tess);
}

PolygonTriangulator::Result PolygonTriangulator::Triangulate(
    const std::vector<std::vector<Vec2>>& paths) {
  Result result;
  result.error = TriangulateInto(paths, result.triangles);
  result.ok = result.error.empty();
  return result;
}

std::string PolygonTriangulator::TriangulateInto(const std::vector<std::vector<Vec2>>& paths,
                                                 std::vector<int>& out) {
  out.clear();
  std::string error = CheckOutline(paths);
  if (!error.empty()) return error;
  if (!impl_->tess) return "the tessellator could not be made";

  std::size_t total = 0;
  for (auto& p : paths)
    total += p.size();
  impl_->coords.resize(total * 3);  // the tessellator reads them until the polygon ends
  // A polygon of n points and h holes makes n + 2h - 2 triangles.
  out.reserve((total + 2 * (paths.size() - 1) - 2) * 3);
  impl_->out = &out;
  impl_->crossing = false;
  impl_->error = 0;

  GLUtesselator* t = impl_->tess;
  gluTessBeginPolygon(t, impl_.get());
  std::size_t index = 0;
  for (auto& path : paths) {
    gluTessBeginContour(t);
    for (Vec2 p : path) {
      GLdouble* c = &impl_->coords[index * 3];
      c[0] = p.x, c[1] = p.y, c[2] = 0;
      gluTessVertex(t, c, reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
      ++index;
    }
    gluTessEndContour(t);
  }
  gluTessEndPolygon(t);
  impl_->out = nullptr;

  if (impl_->crossing)
    error = "paths cross or touch each other or themselves";
  else if (impl_->error)
    error = std::string("the tessellator failed: ") +
            reinterpret_cast<const char*>(gluErrorString(impl_->error));
  else if (out.empty() || out.size() % 3 != 0)
    error = "the outline gives no triangles";
  if (!error.empty()) out.clear();
  return error;
}

}  // namespace engine
