// glTF model files (.glb or .gltf bytes): the only refusal is AssetError naming the file; what
// reads gives indices inside their vertices, per-vertex lists as long as the positions, finite
// positions, indices of nodes, meshes, materials, images and skins inside their lists, joints
// inside their skins and a node tree without cycles; it reads again the same, and flattens into
// a mesh without an error; each skinned mesh's node gives the skinned mesh the skinned renderer
// draws, or one AssetError naming the file.
#include <cmath>

#include "engine/assets/asset_error.h"
#include "engine/mesh/skinned_model.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

// Every read goes under this one name, whichever form the bytes take, and both refusal checks
// expect a message to start with it, a colon and a space.
constexpr const char* kFile = "models/fuzz.glb";

// With a size of 3, the indices 0 to 2 pass and 3 fails; -1 passes only where the reference is
// optional, and -2 fails either way. For an empty list only that optional -1 passes.
bool Within(int index, std::size_t size, bool may_be_none) {
  return (may_be_none && index == -1) || (index >= 0 && static_cast<std::size_t>(index) < size);
}

// The order of the checks matters: a node's parent and skin are held to their ranges before later
// lines use them as subscripts.
void CheckModel(const engine::ModelFile& m) {
  for (const engine::ModelMesh& mesh : m.meshes)
    for (const engine::ModelPrimitive& p : mesh.primitives) {
      const std::size_t n = p.positions.size();
      for (std::uint32_t i : p.indices)
        fuzz::Check(i < n, "an index past the vertices");
      // An empty list passes, as 0 is a multiple of 3; 7 indices fail, since one is left over
      // after two triangles.
      fuzz::Check(p.indices.size() % 3 == 0, "indices that are no whole triangles");
      // An empty list means that the primitive lacks the attribute, so only a list that is there
      // must match the positions.
      fuzz::Check(p.normals.empty() || p.normals.size() == n, "normals and positions differ");
      fuzz::Check(p.colors.empty() || p.colors.size() == n, "colours and positions differ");
      fuzz::Check(p.uv0.empty() || p.uv0.size() == n, "uvs and positions differ");
      // No exception for an empty list here: joints without weights, or weights without joints,
      // fail. With the next check, both lists are empty or both have one entry per vertex.
      fuzz::Check(p.joints.size() == p.weights.size(), "joints and weights differ");
      fuzz::Check(p.joints.empty() || p.joints.size() == n, "joints and positions differ");
      for (engine::Vec3 v : p.positions)
        fuzz::Check(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z),
                    "a position that is not finite");
      fuzz::Check(Within(p.material, m.materials.size(), true), "a material out of range");
    }
  for (const engine::ModelMaterial& mat : m.materials)
    fuzz::Check(Within(mat.base_color_texture.image, m.images.size(), true) &&
                    Within(mat.emissive_texture.image, m.images.size(), true),
                "a texture's image out of range");
  for (const engine::ModelNode& node : m.nodes) {
    fuzz::Check(Within(node.parent, m.nodes.size(), true), "a parent out of range");
    fuzz::Check(Within(node.mesh, m.meshes.size(), true), "a mesh out of range");
    fuzz::Check(Within(node.skin, m.skins.size(), true), "a skin out of range");
    // A child can't be -1. Comparing addresses catches a node that lists itself; longer loops are
    // looked for through the parents further down.
    for (int child : node.children)
      fuzz::Check(Within(child, m.nodes.size(), false) &&
                      &m.nodes[static_cast<std::size_t>(child)] != &node,
                  "a child out of range");
    if (node.skin < 0) continue;
    // A vertex's joint numbers count into its skin's joint list, not into the nodes. The bound
    // comes from the node, so a mesh shared by two nodes is checked against the skin of each.
    const std::size_t joints = m.skins[static_cast<std::size_t>(node.skin)].joints.size();
    for (const engine::ModelPrimitive& p : m.meshes[static_cast<std::size_t>(node.mesh)].primitives)
      for (const engine::JointIndices& j : p.joints)
        for (std::uint16_t k : j)
          fuzz::Check(k < joints, "a joint outside its skin");
  }
  // Walks from each node up to its root. The parents were all range-checked above, so each
  // subscript holds.
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    int at = static_cast<int>(i);
    for (std::size_t steps = 0; at >= 0; ++steps) {
      // A chain without a cycle visits each node at most once: with 3 nodes, `steps` gets no
      // further than 2. In a cycle it keeps rising and fails at 4, so the walk has a bound.
      fuzz::Check(steps <= m.nodes.size(), "a node that is its own ancestor");
      at = m.nodes[static_cast<std::size_t>(at)].parent;
    }
  }
  for (int root : m.roots)
    fuzz::Check(Within(root, m.nodes.size(), false), "a root out of range");
  for (const engine::ModelSkin& skin : m.skins) {
    fuzz::Check(skin.inverse_binds.size() == skin.joints.size(), "inverse binds and joints differ");
    // A skin's joints are node indices, and each entry must name a node: -1 is refused.
    for (int j : skin.joints)
      fuzz::Check(Within(j, m.nodes.size(), false), "a joint out of range");
  }
}

}  // namespace

// One input goes through reading, checking, a second read, flattening and skinned extraction, each
// stage building on the model the first read accepted. An exception that no handler here takes
// leaves the function, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // An outside resource named "beside.bin" is there (the input itself); any other is missing.
  const engine::ModelResourceReader beside =
      [&](const std::string& uri) -> std::optional<std::vector<std::uint8_t>> {
    if (uri != "beside.bin") return std::nullopt;
    return std::vector<std::uint8_t>(data, data + size);
  };
  engine::ModelFile model;
  try {
    model = engine::ReadModelFile(bytes, kFile, beside);
  } catch (const engine::AssetError& e) {
    // `rfind` from position 0 can match only at the start, so this is a prefix test. A message
    // that names the file later on fails.
    fuzz::Check(std::string(e.what()).rfind(std::string(kFile) + ": ", 0) == 0,
                "the refusal does not name the file");
    return 0;
  }
  CheckModel(model);
  // Outside the `try` on purpose: these bytes were accepted once, so a refusal now is a finding,
  // not a normal end.
  const engine::ModelFile again = engine::ReadModelFile(bytes, kFile, beside);
  // The loop below uses the first read's mesh numbers on the second read, so the counts are
  // compared first.
  fuzz::Check(
      again.nodes.size() == model.nodes.size() && again.meshes.size() == model.meshes.size(),
      "a file read twice differs");
  for (std::size_t i = 0; i < model.meshes.size(); ++i)
    for (std::size_t p = 0; p < model.meshes[i].primitives.size(); ++p)
      fuzz::Check(
          again.meshes[i].primitives[p].positions == model.meshes[i].primitives[p].positions &&
              again.meshes[i].primitives[p].indices == model.meshes[i].primitives[p].indices,
          "a file read twice differs");
  // No refusal is accepted here, unlike in the first read: a model that was read must flatten.
  try {
    const engine::Mesh mesh = engine::FlattenModel(model, "");
    fuzz::Check(mesh.normals.empty() || mesh.normals.size() == mesh.vertices.size(),
                "a flattened mesh's normals and vertices differ");
  } catch (const std::exception& e) {
    fuzz::Finding(std::string("flattening a read file failed: ") + e.what());
  }
  for (const engine::ModelNode& node : model.nodes) {
    if (node.mesh < 0 || node.skin < 0) continue;
    try {
      // The lookup goes by name, and glTF names need not be unique, so the checks below compare
      // the result only with itself, not with `node`.
      const engine::SkinnedMesh skinned = engine::ExtractSkinnedMesh(model, node.name);
      const std::size_t n = skinned.mesh.vertices.size();
      // Here an empty list is no exception: each vertex needs its joints and weights.
      fuzz::Check(skinned.joints.size() == n && skinned.weights.size() == n,
                  "a skinned mesh's joints, weights and vertices differ");
      // The three lists run in parallel, one entry per joint, so the number of names serves as the
      // joint count below.
      fuzz::Check(skinned.inverse_binds.size() == skinned.joint_names.size() &&
                      skinned.joint_boxes.size() == skinned.joint_names.size(),
                  "a skinned mesh's joint lists differ");
      for (const engine::JointIndices& j : skinned.joints)
        for (std::uint16_t k : j)
          fuzz::Check(k < skinned.joint_names.size(), "a skinned vertex's joint out of range");
    } catch (const engine::AssetError& e) {
      // A refusal is a valid outcome for one node, and the loop goes on to the next.
      fuzz::Check(std::string(e.what()).rfind(std::string(kFile) + ": ", 0) == 0,
                  "a skinned mesh's refusal does not name the file");
    }
  }
  return 0;
}
