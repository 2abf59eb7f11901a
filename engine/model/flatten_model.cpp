/*
 * Walks node trees and appends each mesh met, moved into one common space, to a single output
 * mesh. FlattenModel chooses the starting nodes and a base matrix, Flattener::Node recurses
 * through the children, and Flattener::Add writes the vertices. Triangles, the texture choice and
 * the missing-normals flag gather in the Flattener, and FlattenModel settles them once the walk is
 * over.
 */
#include "engine/model/flatten_model.h"

#include <cmath>

#include "engine/assets/asset_error.h"
#include "engine/model/base_texture.h"

namespace engine {
namespace {

// Each ancestor multiplies from the left, so a vertex goes through its own node's transform first
// and the root's last. A negative parent ends the climb.
Mat4 World(const ModelFile& model, int node) {
  Mat4 m = model.nodes[static_cast<std::size_t>(node)].Local();
  for (int p = model.nodes[static_cast<std::size_t>(node)].parent; p >= 0;
       p = model.nodes[static_cast<std::size_t>(p)].parent)
    m = model.nodes[static_cast<std::size_t>(p)].Local() * m;
  return m;
}

// Leaves out the translation column, since moving a mesh must not change its directions.
Vec3 TransformDirection(const Mat4& m, Vec3 d) {
  return {m.at(0, 0) * d.x + m.at(0, 1) * d.y + m.at(0, 2) * d.z,
          m.at(1, 0) * d.x + m.at(1, 1) * d.y + m.at(1, 2) * d.z,
          m.at(2, 0) * d.x + m.at(2, 1) * d.y + m.at(2, 2) * d.z};
}

// The sign tells whether the transform mirrors: a scale of (-1, 1, 1) gives -1.
float Determinant3(const Mat4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(2, 1) * m.at(1, 2)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(2, 0) * m.at(1, 2)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(2, 0) * m.at(1, 1));
}

// Normals go through the inverse transpose, so that a stretched mesh keeps them upright.
Mat4 NormalMatrix(const Mat4& m) {
  // Example: a stretch of (2, 1, 1) turns the surface direction (1, -1, 0) into (2, -1, 0); the
  // normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to it. Only the upper 3 x 3 part
  // is filled in, which is all that TransformDirection reads.
  const Mat4 inverse = m.Inverse();
  Mat4 t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      t.at(r, c) = inverse.at(c, r);
  return t;
}

// A zero vector comes back unchanged instead of being divided by zero.
Vec3 Unit(Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

class Flattener {
 public:
  Flattener(const ModelFile& model, Mesh& out) : model_(model), out_(out) {}

  // `base` goes down unchanged because World already includes every ancestor; passing the node's
  // own matrix down would apply the parents twice.
  void Node(int index, const Mat4& base) {
    const ModelNode& node = model_.nodes[static_cast<std::size_t>(index)];
    if (node.mesh >= 0) Add(node, base, base * World(model_, index));
    for (int child : node.children)
      Node(child, base);
  }

  std::vector<int> triangles;
  bool missing_normals = false;  // some primitive has none
  BaseTextureChoice texture;

 private:
  void Add(const ModelNode& node, const Mat4& base, const Mat4& world) {
    const ModelSkin* skin =
        node.skin >= 0 ? &model_.skins[static_cast<std::size_t>(node.skin)] : nullptr;
    std::vector<Mat4> joint_matrices;
    // The inverse bind matrix takes a vertex into its joint's space and the joint's world matrix
    // brings it back out. The mesh node's own transform plays no part for vertices with weights.
    if (skin)
      for (std::size_t j = 0; j < skin->joints.size(); ++j)
        joint_matrices.push_back(base * World(model_, skin->joints[j]) * skin->inverse_binds[j]);
    for (const ModelPrimitive& p : model_.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
      const int first = static_cast<int>(out_.vertices.size());
      texture.Add(model_, p);
      Color tint{1, 1, 1, 1};
      if (p.material >= 0) tint = model_.materials[static_cast<std::size_t>(p.material)].base_color;
      bool mirrored = false;
      const Mat4 world_normals = NormalMatrix(world);
      for (std::size_t v = 0; v < p.positions.size(); ++v) {
        Mat4 m = world;
        bool own_matrix = false;  // a skinned vertex's blend of its joints
        if (skin && !p.joints.empty()) {
          const Vec4 w = p.weights[v];
          const float weights[4] = {w.x, w.y, w.z, w.w};
          // A vertex without weight would collapse under an all-zero matrix, so it keeps the
          // node's transform.
          if (weights[0] + weights[1] + weights[2] + weights[3] > 0) {
            Mat4 sum;
            // The blend adds up from zero: weights 0.75 and 0.25 give 0.75 of the first joint's
            // matrix plus 0.25 of the second's.
            sum.m.fill(0);
            for (std::size_t k = 0; k < 4; ++k)
              for (std::size_t c = 0; c < 16; ++c)
                sum.m[c] += weights[k] * joint_matrices[p.joints[v][k]].m[c];
            m = sum;
            own_matrix = true;
          }
        }
        // One answer serves the whole primitive, taken from the matrix that moves its first
        // vertex.
        if (v == 0) mirrored = Determinant3(m) < 0;
        out_.vertices.push_back(m.TransformPoint(p.positions[v]));
        // Unskinned vertices share the normal matrix computed once above; a blended vertex needs
        // one of its own.
        if (!p.normals.empty())
          out_.normals.push_back(
              Unit(TransformDirection(own_matrix ? NormalMatrix(m) : world_normals, p.normals[v])));
        const Color c = p.colors.empty() ? Color{1, 1, 1, 1} : p.colors[v];
        out_.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        // The filler keeps uv0 as long as the vertices. A primitive without coordinates also rules
        // out a shared texture.
        out_.uv0.push_back(p.uv0.empty() ? Vec2{} : p.uv0[v]);
      }
      if (p.normals.empty()) missing_normals = true;
      // Leftover indices that make no full triangle are dropped: 7 indices give two triangles.
      // Adding to i, not subtracting from the unsigned size, keeps an empty list from wrapping.
      for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        const int a = first + static_cast<int>(p.indices[i]);
        const int b = first + static_cast<int>(p.indices[i + 1]);
        const int c = first + static_cast<int>(p.indices[i + 2]);
        // A mirroring transform turns the triangles over; their order turns them back.
        if (mirrored) {
          triangles.insert(triangles.end(), {a, c, b});
        } else {
          triangles.insert(triangles.end(), {a, b, c});
        }
      }
    }
  }

  const ModelFile& model_;
  Mesh& out_;
};

}  // namespace

Mesh FlattenModel(const ModelFile& model, std::string_view node) {
  Mesh mesh;
  mesh.name = node.empty() ? model.file : model.file + "#" + std::string(node);
  Flattener flat(model, mesh);
  if (node.empty()) {
    for (int root : model.roots)
      flat.Node(root, Mat4::Identity());
  } else {
    const int index = model.FindNode(node);
    if (index < 0)
      throw AssetError(model.file + ": no node is named \"" + std::string(node) +
                       "\"; name one of the file's nodes after the \"#\"");
    // The inverse cancels the named node's world matrix, leaving that node at identity and those
    // below it placed relative to it.
    flat.Node(index, World(model, index).Inverse());
  }
  // A mesh carries normals for all of its vertices or for none.
  if (flat.missing_normals) mesh.normals.clear();
  mesh.base_texture = flat.texture.Texture(model);
  mesh.SetTriangles(std::move(flat.triangles));
  return mesh;
}

}  // namespace engine
