#include "engine/physics/polygon_triangulator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// k modulo n for the k these walks use (a few turns at most), without a division: the walks
// below take it several times per point.
std::size_t Wrap(std::size_t k, std::size_t n) {
  while (k >= n)
    k -= n;
  return k;
}

double SignedArea(const std::vector<Vec2>& path) {
  double area = 0;
  for (std::size_t i = 0, n = path.size(); i < n; ++i) {
    Vec2 a = path[i], b = path[Wrap(i + 1, n)];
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

std::string PathName(std::size_t k) {
  return k == 0 ? "the border (path 0)" : "hole path " + std::to_string(k);
}

std::string CheckOutline(const std::vector<std::vector<Vec2>>& paths) {
  if (paths.empty()) return "the polygon has no paths";
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const auto& path = paths[k];
    if (path.size() < 3)
      return PathName(k) + " has " + std::to_string(path.size()) +
             " points; a path needs at least 3";
    float min_x = path[0].x, max_x = path[0].x, min_y = path[0].y, max_y = path[0].y;
    for (Vec2 p : path) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return PathName(k) + " has a point that is not a finite number";
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
    double extent = std::max(max_x - min_x, max_y - min_y);
    if (std::abs(SignedArea(path)) <= 1e-9 * extent * extent || extent == 0)
      return PathName(k) + " has no area";
    if (k > 0)
      for (Vec2 p : path)
        if (!Inside(paths[0], p)) return PathName(k) + " is not inside the border";
  }
  return {};
}

// The order of directions by angle in [0, 2 pi) from +x: the upper half-plane (with +x) first.
bool AngleBefore(double ux, double uy, double vx, double vy) {
  int hu = uy < 0 || (uy == 0 && ux < 0), hv = vy < 0 || (vy == 0 && vx < 0);
  return hu != hv ? hu < hv : ux * vy - uy * vx > 0;
}

// Strictly convex and winding once: every turn the same way and none straight, and the edges'
// direction passing +x once on the way round (a star drawn around twice turns the same way
// at every corner, and passes it twice).
bool StrictlyConvex(const std::vector<Vec2>& path) {
  std::size_t n = path.size();
  int sign = 0;
  int passes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = path[i], b = path[Wrap(i + 1, n)], c = path[Wrap(i + 2, n)];
    double ux = double(b.x) - a.x, uy = double(b.y) - a.y, vx = double(c.x) - b.x,
           vy = double(c.y) - b.y;
    double cross = ux * vy - uy * vx;
    // |cross| > 1e-9 |u| |v|, squared.
    if (!(cross * cross > 1e-18 * ((ux * ux + uy * uy) * (vx * vx + vy * vy)))) return false;
    int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
    // A turn of less than half a circle passes +x exactly when it ends at a smaller angle
    // than it began (counter-clockwise), or a larger one (clockwise).
    if (s > 0 ? AngleBefore(vx, vy, ux, uy) : AngleBefore(ux, uy, vx, vy)) ++passes;
  }
  return passes == 1;
}

// A number that orders directions as their angle from +x in (-pi, pi] does (as std::atan2(y,
// x) gives it, a negative zero y counting as below), without the angle: it runs from -2 to 2.
double PseudoAngle(double x, double y) {
  double d = x / (std::abs(x) + std::abs(y));
  return std::signbit(y) ? d - 1 : 1 - d;
}

// The region between a convex border and one convex hole strictly inside it, joined without
// the tessellator: the edges of both, taken in the order of the directions they face, each
// make one triangle with the point of the other path that lies farthest in that direction
// (the hole's for a border edge, the border's for a hole edge). That point is always on the
// far side of the edge, so the triangles fill the region between the paths once. False when
// the paths are not of that kind; `out` is then left empty.
// `outer_facing` and `inner_facing` are scratch the caller keeps between calls.
bool JoinNestedConvex(const std::vector<Vec2>& border, const std::vector<Vec2>& hole,
                      std::vector<int>& out, std::vector<double>& outer_facing,
                      std::vector<double>& inner_facing) {
  if (!StrictlyConvex(border) || !StrictlyConvex(hole)) return false;
  struct Ring {
    const std::vector<Vec2>* points;
    int offset;    // index of the first point in the output
    bool forward;  // counter-clockwise as stored
    std::size_t size() const { return points->size(); }
    // The k-th point counter-clockwise, as an output index and as a point.
    int Index(std::size_t k) const {
      std::size_t n = size();
      std::size_t at = Wrap(k, n);
      return offset + static_cast<int>(forward ? at : Wrap(n - at, n));
    }
    Vec2 At(std::size_t k) const { return (*points)[static_cast<std::size_t>(Index(k) - offset)]; }
    // The direction edge k (point k to point k + 1) faces outwards, as a pseudo-angle.
    std::vector<double>* facing;
    void Face() {
      facing->resize(size());
      for (std::size_t k = 0; k < size(); ++k) {
        Vec2 a = At(k), b = At(k + 1);
        (*facing)[k] = PseudoAngle(double(b.y) - a.y, -(double(b.x) - a.x));
      }
    }
    double Facing(std::size_t k) const { return (*facing)[Wrap(k, size())]; }
  };
  Ring outer{&border, 0, SignedArea(border) > 0, &outer_facing};
  Ring inner{&hole, static_cast<int>(border.size()), SignedArea(hole) > 0, &inner_facing};
  outer.Face();
  inner.Face();

  // The hole lies strictly inside the border: on the inner side of every border edge.
  for (std::size_t k = 0; k < outer.size(); ++k) {
    Vec2 a = outer.At(k), b = outer.At(k + 1);
    double ex = double(b.x) - a.x, ey = double(b.y) - a.y, length = std::hypot(ex, ey);
    for (Vec2 p : hole)
      if (!(ex * (double(p.y) - a.y) - ey * (double(p.x) - a.x) > 1e-7 * length * length))
        return false;
  }

  // Each ring's edges from the one facing the smallest angle: then their angles rise.
  auto first_edge = [](const Ring& r) {
    std::size_t best = 0;
    double least = r.Facing(0);
    for (std::size_t k = 1; k < r.size(); ++k)
      if (double f = r.Facing(k); f < least) best = k, least = f;
    return best;
  };
  std::size_t o0 = first_edge(outer), h0 = first_edge(inner);
  std::size_t oi = 0, hi = 0;  // edges taken from each
  out.clear();
  out.reserve(3 * (outer.size() + inner.size()));
  // A triangle a, b, c counter-clockwise in the plane goes out clockwise, as the tessellator
  // gives them for the normal -z.
  auto emit = [&](int a, int b, int c) {
    out.push_back(a);
    out.push_back(c);
    out.push_back(b);
  };
  while (oi < outer.size() || hi < inner.size()) {
    bool take_outer =
        hi == inner.size() || (oi < outer.size() && outer.Facing(o0 + oi) <= inner.Facing(h0 + hi));
    if (take_outer) {
      emit(outer.Index(o0 + oi), outer.Index(o0 + oi + 1), inner.Index(h0 + hi));
      ++oi;
    } else {
      // The hole's edge runs the other way round the region: its triangle is h1, h0, p.
      emit(inner.Index(h0 + hi + 1), inner.Index(h0 + hi), outer.Index(o0 + oi));
      ++hi;
    }
  }
  return true;
}

}  // namespace

struct PolygonTriangulator::Impl {
  GLUtesselator* tess = nullptr;
  std::vector<GLdouble> coords;
  std::vector<int>* out = nullptr;
  std::vector<double> outer_facing, inner_facing;  // JoinNestedConvex's scratch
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
  if (paths.size() == 2 &&
      JoinNestedConvex(paths[0], paths[1], out, impl_->outer_facing, impl_->inner_facing))
    return {};
  out.clear();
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
