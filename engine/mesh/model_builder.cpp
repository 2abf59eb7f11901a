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

ModelBuilder::ModelBuilder(int sides)
    : sides_(std::clamp(sides, kMinSides, kMaxSides)), rings_(std::max(2, sides_ / 2)) {}

void ModelBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
  Vec3 n = (b - a).Cross(c - a);
  if (n.SquaredLength() < 1e-12f) return;  // a cone's tip or a sphere's pole
  n = n.Normalized();
  for (Vec3 p : {a, b, c}) {
    if (vertices_.empty()) min_ = max_ = p;
    min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
    max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
    vertices_.push_back(p);
    normals_.push_back(n);
    colors_.push_back(color);
  }
}

void ModelBuilder::Add(const ModelPart& part) {
  const Mat4 m = Mat4::TranslationRotationScale(part.center, Quat::FromEuler(part.turn), part.size);
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
    Vec3 wa = m.TransformPoint(a), wb = m.TransformPoint(b), wc = m.TransformPoint(c);
    // Outward in the part's own space stays outward after a mirroring size.
    if (part.size.x * part.size.y * part.size.z < 0) std::swap(wb, wc);
    Triangle(wa, wb, wc, part.color);
  };
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    tri(a, b, c);
    tri(c, d, a);
  };
  switch (part.shape) {
    case ModelShape::kBox: {
      const float h = 0.5f;
      Vec3 p[8];
      for (int i = 0; i < 8; ++i)
        p[i] = {i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
      quad(p[0], p[2], p[3], p[1]);  // -z
      quad(p[4], p[5], p[7], p[6]);  // +z
      quad(p[0], p[4], p[6], p[2]);  // -x
      quad(p[1], p[3], p[7], p[5]);  // +x
      quad(p[0], p[1], p[5], p[4]);  // -y
      quad(p[2], p[6], p[7], p[3]);  // +y
      break;
    }
    case ModelShape::kCylinder:
    case ModelShape::kCone: {
      const float top = part.shape == ModelShape::kCone ? 0.0f : 0.5f;
      for (int i = 0; i < sides_; ++i) {
        float a0 = 2 * kPi * i / sides_, a1 = 2 * kPi * (i + 1) / sides_;
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        Vec3 b0 = d0 * 0.5f + Vec3{0, -0.5f, 0}, b1 = d1 * 0.5f + Vec3{0, -0.5f, 0};
        Vec3 t0 = d0 * top + Vec3{0, 0.5f, 0}, t1 = d1 * top + Vec3{0, 0.5f, 0};
        if (top > 0)
          quad(b0, t0, t1, b1);
        else
          tri(b0, t0, b1);
        tri(Vec3{0, -0.5f, 0}, b0, b1);
        if (top > 0) tri(Vec3{0, 0.5f, 0}, t1, t0);
      }
      break;
    }
    case ModelShape::kSphere: {
      auto at = [this](int ring, int side) {
        float polar = kPi * ring / rings_, az = 2 * kPi * side / sides_;
        return Vec3{std::sin(polar) * std::cos(az), -std::cos(polar),
                    std::sin(polar) * std::sin(az)} *
               0.5f;
      };
      for (int r = 0; r < rings_; ++r)
        for (int s = 0; s < sides_; ++s)
          quad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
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
  std::vector<int> triangles(vertices_.size());
  for (std::size_t i = 0; i < triangles.size(); ++i)
    triangles[i] = static_cast<int>(i);
  mesh.SetTriangles(std::move(triangles));
  return mesh;
}

}  // namespace engine
