// Which base colour texture a mesh made of a model file's primitives shows: the one image all
// of them show through texture coordinates of channel 0, or none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/mesh/skinned_model.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"

namespace ironsink_test {
namespace {

// A file whose node "Body" holds one mesh of a triangle per material in `materials` (each an
// image index, -1 for none, or -2 for the image 0 through texture coordinates of channel 1),
// skinned to the joint "Body"; `uvs` false leaves the last triangle's texture coordinates out.
engine::ModelFile Triangles(const std::vector<int>& materials, bool uvs = true) {
  engine::ModelFile f;
  f.file = "models/parts.glb";
  f.images = {{"", "image/png", {1, 2, 3}}, {"bark", "image/png", {4, 5, 6}}};
  engine::ModelMesh mesh{"Parts", {}};
  for (std::size_t i = 0; i < materials.size(); ++i) {
    engine::ModelMaterial m;
    m.base_color_texture.image = materials[i] == -2 ? 0 : materials[i];
    m.base_color_texture.uv_set = materials[i] == -2 ? 1 : 0;
    f.materials.push_back(m);
    engine::ModelPrimitive p;
    p.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    if (uvs || i + 1 < materials.size()) p.uv0 = {{0, 0}, {1, 0}, {0, 1}};
    p.joints.assign(3, {0, 0, 0, 0});
    p.weights.assign(3, {1, 0, 0, 0});
    p.indices = {0, 1, 2};
    p.material = static_cast<int>(i);
    mesh.primitives.push_back(p);
  }
  f.meshes.push_back(mesh);
  engine::ModelNode body;
  body.name = "Body";
  body.mesh = 0;
  body.skin = 0;
  f.nodes = {body};
  f.skins.push_back({"skin", {0}, {engine::Mat4::Identity()}, -1});
  f.roots = {0};
  return f;
}

TEST(BaseTexture, AMeshShowsTheOneImageAllItsPrimitivesShow) {
  const struct {
    std::vector<int> materials;
    bool uvs;
    std::string want;  // the texture's name, or empty for none
  } cases[] = {
      {{1}, true, "models/parts.glb: image 1 \"bark\""},
      {{0, 0}, true, "models/parts.glb: image 0"},
      {{-1, -1}, true, ""},
      {{1, -1}, true, ""},  // one part plain: all are
      {{0, 1}, true, ""},   // two images
      {{1, 1}, false, ""},  // a part without texture coordinates
      {{-2}, true, ""},     // another texture coordinate set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.materials) + (c.uvs ? "" : " without uvs"));
    const engine::ModelFile file = Triangles(c.materials, c.uvs);
    const engine::Mesh flat = engine::FlattenModel(file, "");
    const engine::SkinnedMesh skinned = engine::ExtractSkinnedMesh(file, "Body");
    for (const engine::Mesh* mesh : {&flat, &skinned.mesh}) {
      if (c.want.empty()) {
        EXPECT_EQ(mesh->base_texture, nullptr);
        continue;
      }
      ASSERT_NE(mesh->base_texture, nullptr);
      EXPECT_EQ(mesh->base_texture->name, c.want);
      const int image = c.materials[0];
      EXPECT_EQ(mesh->base_texture->encoded, file.images[static_cast<std::size_t>(image)].encoded);
      ASSERT_EQ(mesh->uv0.size(), mesh->vertices.size());
      EXPECT_EQ(mesh->uv0[1].x, 1);
      EXPECT_EQ(mesh->uv0[2].y, 1);
    }
  }
}

// Through the reader: the test figure's skinned body shows its image "skin"; the whole figure
// does not, since its wheel is plain.
TEST(BaseTexture, TheFiguresBodyShowsItsImageAndTheWholeFigureNone) {
  const engine::ModelFile file = engine::ReadModelFileAt(
      std::string(IRONSINK_TEST_DATA) + "/models/figure.glb", "models/figure.glb");
  const engine::SkinnedMesh body = engine::ExtractSkinnedMesh(file, "Body");
  ASSERT_NE(body.mesh.base_texture, nullptr);
  EXPECT_EQ(body.mesh.base_texture->name, "models/figure.glb: image 0 \"skin\"");
  EXPECT_EQ(body.mesh.base_texture->encoded, file.images.at(0).encoded);
  EXPECT_EQ(body.mesh.uv0.size(), body.mesh.vertices.size());
  EXPECT_EQ(engine::FlattenModel(file, "").base_texture, nullptr);
  EXPECT_NE(engine::FlattenModel(file, "Body").base_texture, nullptr);
}

}  // namespace
}  // namespace ironsink_test
