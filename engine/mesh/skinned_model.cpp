/*
 * Turns one skinned node of a parsed glTF file into vertex, joint and weight arrays, and puts that
 * work off until the mesh is first wanted. FromAsset checks the path and finds the file at once,
 * then stores a closure that reads and extracts; mesh() runs the closure on its first call and
 * keeps either the result or the error. ExtractSkinnedMesh picks the node and appends its
 * primitives one after another to shared arrays. Node transforms are not applied, so positions and
 * joint boxes stay in the space the file's vertices are written in.
 */
#include "engine/mesh/skinned_model.h"

#include <cmath>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/model/base_texture.h"
#include "engine/model/model_reader.h"

namespace engine {
namespace {

bool EndsWithText(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The index returned has both a mesh and a skin, so the caller indexes with them unchecked.
// Without a name the lowest index in the file's node list wins, whatever the scene's hierarchy.
int SkinnedNode(const ModelFile& model, const std::string& node) {
  if (node.empty()) {
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].mesh >= 0 && model.nodes[i].skin >= 0) return static_cast<int>(i);
    throw AssetError(model.file +
                     ": no node holds a skinned mesh; export the mesh with its armature");
  }
  const int index = model.FindNode(node);
  if (index < 0)
    throw AssetError(model.file + ": no node is named \"" + node +
                     "\"; name the node of the skinned mesh after the \"#\"");
  const ModelNode& n = model.nodes[static_cast<std::size_t>(index)];
  if (n.mesh < 0 || n.skin < 0)
    throw AssetError(model.file + ": the node \"" + node +
                     "\" holds no skinned mesh; name the node of a mesh bound to a skin");
  return index;
}

}  // namespace

SkinnedMesh ExtractSkinnedMesh(const ModelFile& model, const std::string& node) {
  const ModelNode& n = model.nodes[static_cast<std::size_t>(SkinnedNode(model, node))];
  const ModelSkin& skin = model.skins[static_cast<std::size_t>(n.skin)];
  SkinnedMesh out;
  out.mesh.name = node.empty() ? model.file : model.file + "#" + node;
  for (int j : skin.joints)
    out.joint_names.push_back(model.nodes[static_cast<std::size_t>(j)].name);
  out.inverse_binds = skin.inverse_binds;
  out.joint_boxes.resize(skin.joints.size());
  std::vector<int> triangles;
  bool normals = true, uvs = true;
  BaseTextureChoice texture;
  for (const ModelPrimitive& p : model.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
    if (p.joints.empty())
      throw AssetError(model.file + ": a primitive of the skinned mesh \"" + out.mesh.name +
                       "\" has no joints; weight every vertex to the armature");
    // Indices count from 0 within each primitive, so they are shifted by the vertices already
    // gathered: after a primitive of 24 vertices, index 5 of the next one becomes 29.
    const int first = static_cast<int>(out.mesh.vertices.size());
    texture.Add(model, p);
    Color tint{1, 1, 1, 1};
    if (p.material >= 0) tint = model.materials[static_cast<std::size_t>(p.material)].base_color;
    for (std::size_t v = 0; v < p.positions.size(); ++v) {
      const Vec4 w = p.weights[v];
      const float sum = w.x + w.y + w.z + w.w;
      // Written as a negation so that a NaN sum is refused too; the division below needs a sum
      // above zero.
      if (!(sum > 0))
        throw AssetError(model.file + ": vertex " + std::to_string(v) + " of \"" + out.mesh.name +
                         "\" has no joint weight; weight it to a bone");
      // Weights are scaled to add up to 1: 3, 1, 0, 0 becomes 0.75, 0.25, 0, 0.
      const float ws[4] = {w.x / sum, w.y / sum, w.z / sum, w.w / sum};
      // A slot of weight zero still holds some joint index; counting it would stretch the box of a
      // joint that does not move this vertex.
      for (int k = 0; k < kJointsPerVertex; ++k)
        if (ws[k] > 0)
          out.joint_boxes[p.joints[v][static_cast<std::size_t>(k)]].Include(p.positions[v]);
      out.mesh.vertices.push_back(p.positions[v]);
      if (!p.normals.empty()) out.mesh.normals.push_back(p.normals[v]);
      // Zero coordinates keep uv0 in step with the vertices for primitives that follow. Normals
      // get no such filler, because one primitive without them empties the whole array after the
      // loop.
      out.mesh.uv0.push_back(p.uv0.empty() ? Vec2{} : p.uv0[v]);
      const Color c = p.colors.empty() ? Color{1, 1, 1, 1} : p.colors[v];
      out.mesh.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
      out.joints.push_back(p.joints[v]);
      out.weights.push_back({ws[0], ws[1], ws[2], ws[3]});
    }
    if (p.normals.empty()) normals = false;
    if (p.uv0.empty()) uvs = false;
    for (std::uint32_t i : p.indices)
      triangles.push_back(first + static_cast<int>(i));
  }
  if (!normals) out.mesh.normals.clear();
  if (!uvs) out.mesh.uv0.clear();
  out.mesh.base_texture = texture.Texture(model);
  out.mesh.SetTriangles(std::move(triangles));
  return out;
}

const std::shared_ptr<const SkinnedMesh>& SkinnedModel::mesh() const {
  if (loaded_) return mesh_;
  // Set before loading, so a failed load is not tried again at the next call and its error is
  // logged once.
  loaded_ = true;
  try {
    mesh_ = std::make_shared<const SkinnedMesh>(load_());
  } catch (const AssetError& e) {
    error_ = e.what();
    log_->Error("model: " + error_);
    mesh_.reset();
  }
  return mesh_;
}

std::shared_ptr<SkinnedModel> SkinnedModel::FromAsset(Assets& assets, const std::string& path) {
  // With no "#" the position is npos and the first substr takes the whole path; "hero.glb#Body"
  // splits at 8 into "hero.glb" and "Body".
  const std::size_t hash = path.find('#');
  const std::string file = path.substr(0, hash);
  const std::string node = hash == std::string::npos ? "" : path.substr(hash + 1);
  if (!EndsWithText(file, ".glb") && !EndsWithText(file, ".gltf"))
    throw AssetError("skinned model \"" + path +
                     "\": name a .glb or .gltf model file (\"models/characters/hero.glb#Body\")");
  // An empty node name later means the first skinned mesh, so a bare trailing "#" is refused here
  // instead of quietly choosing one.
  if (hash != std::string::npos && node.empty())
    throw AssetError("model \"" + path + "\": name a node after the \"#\", or leave the \"#\" out");
  auto located = assets.Locate(file);
  if (!located) throw AssetError("no model file \"" + file + "\"");
  // The closure owns copies of the location and both names, since it runs long after this call's
  // locals are gone.
  return std::make_shared<SkinnedModel>(
      path,
      [where = *located, file, node] {
        return ExtractSkinnedMesh(ReadModelFileAt(where, file), node);
      },
      assets.log());
}

}  // namespace engine
