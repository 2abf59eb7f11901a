/*
 * Collects the parts of a model into one flat-shaded triangle mesh. Add makes each shape in a unit
 * box around the origin, moves the corners by the part's matrix and passes them to Face, which
 * appends vertices, normals, colours and triangles and grows the bounds. Faces share no vertices,
 * which keeps their edges sharp. corners_ and added_ are scratch space, refilled for each face.
 * Build copies the result out.
 */
#include "engine/mesh/model_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

// Leaves `shape` untouched when the name is unknown.
bool ModelShapeNamed(const std::string& name, ModelShape& shape) {
  if (name == "box")
    shape = ModelShape::kBox;
  else if (name == "cylinder")
    shape = ModelShape::kCylinder;
  else if (name == "sphere")
    shape = ModelShape::kSphere;
  else if (name == "cone")
    shape = ModelShape::kCone;
  else
    return false;
  return true;
}

// 8 sides give 4 rings; 3 sides would give 1, so at least 2 are kept. rings_ is computed from
// sides_, so sides_ must be declared before it in the class.
ModelBuilder::ModelBuilder(int sides)
    : sides_(std::clamp(sides, kMinSides, kMaxSides)), rings_(std::max(2, sides_ / 2)) {}

// Fans a flat convex polygon from its first corner, so 4 corners give triangles 0 1 2 and 0 2 3.
// The corner order decides which way the normal points.
void ModelBuilder::Face(const std::vector<Vec3>& corners, Color color) {
  const std::vector<Vec3>& p = corners;
  const std::size_t n = p.size();
  // The normal of the face's first triangle that has one.
  Vec3 normal;
  for (std::size_t i = 1; i + 1 < n && normal.SquaredLength() < 1e-12f; ++i)
    normal = (p[i] - p[0]).Cross(p[i + 1] - p[0]);
  // A face with no area at all adds nothing.
  if (normal.SquaredLength() < 1e-12f) return;
  normal = normal.Normalized();
  // Mesh index of each corner, -1 until a triangle uses it. Corners that belong just to skipped
  // triangles thus add no vertex and do not stretch the bounds.
  added_.assign(n, -1);
  auto index = [&](std::size_t corner) {
    if (added_[corner] < 0) {
      const Vec3 v = p[corner];
      // The first vertex starts the box; otherwise the box would also take in whatever min_ and
      // max_ held before.
      if (vertices_.empty()) min_ = max_ = v;
      min_ = {std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z)};
      max_ = {std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z)};
      added_[corner] = static_cast<int>(vertices_.size());
      vertices_.push_back(v);
      normals_.push_back(normal);
      colors_.push_back(color);
    }
    return added_[corner];
  };
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // Drops slivers such as those at a sphere's poles, where two corners of a quad meet.
    if ((p[i] - p[0]).Cross(p[i + 1] - p[0]).SquaredLength() < 1e-12f) continue;
    const int a = index(0), b = index(i), c = index(i + 1);
    triangles_.insert(triangles_.end(), {a, b, c});
  }
}

void ModelBuilder::Add(const ModelPart& part) {
  const Mat4 m = Mat4::TranslationRotationScale(part.center, Quat::FromEuler(part.turn), part.size);
  // True for an odd number of negative sizes, which turns the faces inside out.
  const bool mirrors = part.size.x * part.size.y * part.size.z < 0;
  // A flat face fanned from its first corner, given in the part's own space; outward there
  // stays outward after a mirroring size.
  auto face = [&](std::initializer_list<Vec3> corners) {
    corners_.clear();
    for (Vec3 c : corners)
      corners_.push_back(m.TransformPoint(c));
    // Reverses the winding but keeps the fan's first corner: a, b, c, d becomes a, d, c, b.
    if (mirrors) std::reverse(corners_.begin() + 1, corners_.end());
    Face(corners_, part.color);
  };
  switch (part.shape) {
    case ModelShape::kBox: {
      // Bits 0, 1 and 2 of the index choose the x, y and z side, so p[5] is (h, -h, h).
      const float h = 0.5f;
      Vec3 p[8];
      for (int i = 0; i < 8; ++i)
        p[i] = {i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
      // The order sets the outward normal: (p[2] - p[0]) x (p[3] - p[0]) = (0, 1, 0) x (1, 1, 0) =
      // (0, 0, -1).
      face({p[0], p[2], p[3], p[1]});  // -z
      face({p[4], p[5], p[7], p[6]});  // +z
      face({p[0], p[4], p[6], p[2]});  // -x
      face({p[1], p[3], p[7], p[5]});  // +x
      face({p[0], p[1], p[5], p[4]});  // -y
      face({p[2], p[6], p[7], p[3]});  // +y
      break;
    }
    case ModelShape::kCylinder:
    case ModelShape::kCone: {
      // A zero radius draws the upper rim together into the cone's tip, so both shapes share this
      // code.
      const float top = part.shape == ModelShape::kCone ? 0.0f : 0.5f;
      // The rim's corners, the first again at the end (at a whole turn).
      std::vector<Vec3> bottom, up;
      for (int i = 0; i <= sides_; ++i) {
        float a = 2 * kPi * i / sides_;
        Vec3 d{std::cos(a), 0, std::sin(a)};
        bottom.push_back(d * 0.5f + Vec3{0, -0.5f, 0});
        up.push_back(d * top + Vec3{0, 0.5f, 0});
      }
      for (int i = 0; i < sides_; ++i) {
        // At the tip up[i] and up[i + 1] coincide, so a cone's side is a triangle.
        if (top > 0)
          face({bottom[i], up[i], up[i + 1], bottom[i + 1]});
        else
          face({bottom[i], up[i], bottom[i + 1]});
      }
      // The caps: one flat face each, fanned from the centre.
      corners_.assign(1, m.TransformPoint(Vec3{0, -0.5f, 0}));
      // Fills corners_ directly, because the number of rim corners varies and `face` takes a
      // written-out list.
      for (const Vec3& b : bottom)
        corners_.push_back(m.TransformPoint(b));
      if (mirrors) std::reverse(corners_.begin() + 1, corners_.end());
      Face(corners_, part.color);
      if (top > 0) {
        corners_.assign(1, m.TransformPoint(Vec3{0, 0.5f, 0}));
        // Runs the rim backwards so that the upper cap faces up, opposite to the lower one.
        for (auto it = up.rbegin(); it != up.rend(); ++it)
          corners_.push_back(m.TransformPoint(*it));
        if (mirrors) std::reverse(corners_.begin() + 1, corners_.end());
        Face(corners_, part.color);
      }
      break;
    }
    case ModelShape::kSphere: {
      auto at = [this](int ring, int side) {
        // Ring 0 is the bottom pole and ring rings_ the top. With 4 rings, ring 2 has polar = 90
        // degrees and lies on the equator with radius 0.5.
        float polar = kPi * ring / rings_, az = 2 * kPi * side / sides_;
        return Vec3{std::sin(polar) * std::cos(az), -std::cos(polar),
                    std::sin(polar) * std::sin(az)} *
               0.5f;
      };
      // The quads touching a pole have two corners in nearly the same place; Face keeps their one
      // real triangle.
      for (int r = 0; r < rings_; ++r)
        for (int s = 0; s < sides_; ++s)
          face({at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)});
      break;
    }
  }
}

Mesh ModelBuilder::Build(const std::string& name) const {
  Mesh mesh;
  mesh.name = name;
  mesh.vertices = vertices_;
  mesh.normals = normals_;
  mesh.colors = colors_;
  // Comes after the vertices, because SetTriangles checks each index against them.
  mesh.SetTriangles(triangles_);
  return mesh;
}

}  // namespace engine
