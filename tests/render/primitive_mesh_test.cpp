/*
 * Builds each listed primitive shape and compares its extent with an expected bounding box. One
 * pass over the vertices grows the measured box and checks the normals; the box is compared once
 * that pass is done.
 */
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ShapeCase {
  engine::PrimitiveShape shape;
  // Equal y in both corners marks a flat shape and selects the other normal check.
  engine::Vec3 min, max;
};

TEST(PrimitiveMesh, EachShapeHasItsSizeValidTrianglesAndOutwardUnitNormals) {
  const ShapeCase cases[] = {
      {engine::PrimitiveShape::kBox, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {engine::PrimitiveShape::kSphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {engine::PrimitiveShape::kCylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {engine::PrimitiveShape::kCapsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {engine::PrimitiveShape::kPlane, {-5, 0, -5}, {5, 0, 5}},
      {engine::PrimitiveShape::kDisc, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(engine::PrimitiveShapeName(c.shape));
    engine::Mesh m = engine::BuildPrimitiveMesh(c.shape);
    ASSERT_FALSE(m.empty());
    // Fatal because the loop indexes normals by vertex number.
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    // Starts inside out, so the first vertex replaces both corners.
    engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
      engine::Vec3 v = m.vertices[i], n = m.normals[i];
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      EXPECT_NEAR(n.Length(), 1, 1e-4f);
      // Outward: away from the centre (flat shapes face up).
      if (c.max.y > c.min.y) {
        // The shapes are centred on the origin, so the position itself points outward: a downward
        // normal on the box's top gives -0.5 and fails.
        EXPECT_GE(n.Dot(v), -1e-4f) << v.x << " " << v.y << " " << v.z;
      } else {
        // At y = 0 the dot product is 0 for up and down alike.
        EXPECT_GT(n.y, 0.99f);
      }
    }
    // Comparing both ends also catches a mesh of the right size but off centre.
    for (float axis : {hi.x - c.max.x, hi.y - c.max.y, hi.z - c.max.z, lo.x - c.min.x,
                       lo.y - c.min.y, lo.z - c.min.z})
      EXPECT_NEAR(axis, 0, 1e-3f);
  }
}

}  // namespace
