// Base colour textures of model files, drawn on the offscreen driver and read back as pixels:
// the texture's colours where the texture coordinates put them, times the material's base
// colour and the vertex colours, for static and skinned meshes, with the shadow map read and
// without; an image that cannot be decoded gives one error and an untextured mesh.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/effects/material.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/mesh/model.h"
#include "engine/mesh/skinned_model.h"
#include "engine/model/flatten_model.h"
#include "engine/render/directional_light.h"
#include "engine/render/png_file.h"
#include "engine/render/shadow_method.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "tests/render/render_fixture.h"

namespace ironsink_test {
namespace {

// The image's four texels, top row first: what each quarter of the quad shows.
constexpr Rgb kTexels[4] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {128, 128, 128}};

// The texels as a 2 x 2 PNG file's bytes.
std::vector<std::uint8_t> TexelsPng() {
  std::vector<std::uint8_t> rgba;
  for (const Rgb& t : kTexels)
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g),
                             static_cast<std::uint8_t>(t.b), 255});
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("ironsink_texels_" + std::to_string(getpid()) + ".png");
  engine::WritePng(file, 2, 2, rgba);
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return bytes;
}

// A model file of one quad over x and z from -1 to 1 at y = 0, facing both ways, with
// texture coordinates u = (x + 1) / 2 and v = (1 - z) / 2 (the image's top row at z = 1),
// vertex colours (1, 1, 0.5) and a material of base colour (1, 0.5, 1) showing `image`. The
// node "Body" holds it, bound to the joint "bone" at the origin; `tilted` leans two corners'
// normals, so that the quad is no flat mesh (lit per pixel).
engine::ModelFile TexturedQuad(std::vector<std::uint8_t> image, bool tilted) {
  engine::ModelFile f;
  f.file = "models/quad.glb";
  engine::ModelPrimitive p;
  for (int k = 0; k < 4; ++k) {
    const float x = k & 1 ? 1.0f : -1.0f, z = k & 2 ? 1.0f : -1.0f;
    p.positions.push_back({x, 0, z});
    p.normals.push_back(tilted && k < 2 ? engine::Vec3{0.3f, 1, 0}.Normalized()
                                        : engine::Vec3{0, 1, 0});
    p.colors.push_back({1, 1, 0.5f, 1});
    p.uv0.push_back({(x + 1) / 2, (1 - z) / 2});
    p.joints.push_back({0, 0, 0, 0});
    p.weights.push_back({1, 0, 0, 0});
  }
  p.indices = {0, 1, 3, 0, 3, 2, 0, 3, 1, 0, 2, 3};
  p.material = 0;
  f.meshes.push_back({"Quad", {p}});
  engine::ModelMaterial m;
  m.name = "painted";
  m.base_color = {1, 0.5f, 1, 1};
  m.base_color_texture.image = 0;
  f.materials.push_back(m);
  f.images.push_back({"texels", "image/png", std::move(image)});
  engine::ModelNode root, bone, body;
  root.name = "Figure";
  root.children = {1, 2};
  bone.name = "bone";
  bone.parent = 0;
  body.name = "Body";
  body.parent = 0;
  body.mesh = 0;
  body.skin = 0;
  f.nodes = {root, bone, body};
  f.skins.push_back({"skin", {1}, {engine::Mat4::Identity()}, -1});
  f.roots = {0};
  return f;
}

// What `texel` shows as on the quad in full ambient light: times the base colour and the
// vertex colours, (1, 0.5, 0.5).
Rgb OnTheQuad(Rgb texel) {
  return {texel.r, texel.g / 2, texel.b / 2};
}

enum class Kind { kFlat, kSmooth, kSkinned };
struct Case {
  Kind kind;
  engine::ShadowMethod shadows;
  const char* name;
};

class MeshTextureTest : public RenderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // A camera looking straight down at the origin and a sun overhead in an ambient light of 1,
  // so that a surface shows its colour as it is, in shadow or not.
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    engine::Scene& scene = runtime().scene();
    engine::Node* sun = scene.CreateNode("Sun");
    sun->SetLocalEuler({90, 0, 0});
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->ambient_ = 1;
    light->shadows_ = true;
    light->shadow_strength_ = 0.8f;
    engine::Node* cam = scene.CreateNode("Camera");
    cam->set_tag("MainCamera");
    cam->SetPosition({0, 4, 0});
    cam->SetLocalEuler({90, 0, 0});
    camera_ = cam->AddComponent<engine::Camera>();
    // A caster beside the quad, so that the shadow map is drawn and read.
    engine::Node* box = scene.CreateNode("Box");
    box->SetPosition({0, 0.5f, 1.4f});
    box->SetLocalScale({0.3f, 0.3f, 0.3f});
    box->AddComponent<engine::MeshRenderer>()->SetColor({0.7f, 0.7f, 0.7f, 1});
  }

  // Shows the quad of `file` as the case's kind of mesh.
  void Show(const engine::ModelFile& file, Kind kind) {
    auto white = std::make_shared<engine::Material>("white", engine::Color{1, 1, 1, 1});
    engine::Node* figure = runtime().scene().CreateNode("Figure");
    if (kind == Kind::kSkinned) {
      figure->CreateChild("bone");
      auto* skin = figure->CreateChild("Body")->AddComponent<engine::SkinnedMeshRenderer>();
      skin->model_ = std::make_shared<engine::SkinnedModel>(
          "models/quad.glb#Body", engine::ExtractSkinnedMesh(file, "Body"));
      skin->material_ = white;
    } else {
      engine::Mesh mesh = engine::FlattenModel(file, "");
      auto* r = figure->AddComponent<engine::MeshRenderer>();
      r->set_model(std::make_shared<engine::Model>(std::make_shared<const engine::Mesh>(mesh),
                                                   engine::Vec3{-1, 0, -1}, engine::Vec3{1, 0, 1}));
      r->SetSharedMaterial(white);
    }
  }

  // The pixel (from the top) where `world` shows.
  Rgb PixelAt(const Picture& p, engine::Vec3 world) {
    engine::Vec3 s =
        camera_->WorldToScreen(world, {static_cast<float>(p.width), static_cast<float>(p.height)});
    return p.At(static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
  }

  // The middles of the quad's quarters, in the texels' order.
  static constexpr engine::Vec3 kQuarters[4] = {
      {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}};

  engine::Camera* camera_ = nullptr;
};

TEST_P(MeshTextureTest, EachQuarterOfTheQuadShowsItsTexelTimesTheColours) {
  renderer().SetShadowMethod(GetParam().shadows);
  Show(TexturedQuad(TexelsPng(), GetParam().kind == Kind::kSmooth), GetParam().kind);
  Picture p = Draw();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Rgb c = PixelAt(p, kQuarters[k]), want = OnTheQuad(kTexels[k]);
    EXPECT_TRUE(Near(c, want, 4)) << c.r << " " << c.g << " " << c.b << " against " << want.r << " "
                                  << want.g << " " << want.b;
  }
  // The box beside the quad, without a texture, shows its own colour.
  const Rgb box = PixelAt(p, {0, 0.65f, 1.4f});
  EXPECT_TRUE(Near(box, {179, 179, 179}, 4)) << box.r << " " << box.g << " " << box.b;
}

// An image that is no PNG: one error naming the file and the image, however many frames draw
// the mesh, and the quad shows the base colour and vertex colours alone.
TEST_P(MeshTextureTest, AnImageThatCannotBeDecodedGivesOneErrorAndAnUntexturedMesh) {
  renderer().SetShadowMethod(GetParam().shadows);
  std::vector<std::string> errors;
  runtime().log().AddSink([&](engine::LogLevel level, const std::string& line) {
    if (level == engine::LogLevel::kError) errors.push_back(line);
  });
  std::vector<std::uint8_t> damaged = TexelsPng();
  damaged.resize(damaged.size() / 2);
  Show(TexturedQuad(damaged, GetParam().kind == Kind::kSmooth), GetParam().kind);
  Picture p = Draw();
  Draw();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("render: models/quad.glb: image 0 \"texels\" could not be decoded"),
            std::string::npos)
      << errors[0];
  for (const engine::Vec3& at : kQuarters) {
    const Rgb c = PixelAt(p, at);
    EXPECT_TRUE(Near(c, {255, 128, 128}, 4)) << c.r << " " << c.g << " " << c.b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshTextureTest,
    ::testing::Values(Case{Kind::kFlat, engine::ShadowMethod::kMap, "FlatMap"},
                      Case{Kind::kFlat, engine::ShadowMethod::kBlobs, "FlatBlobs"},
                      Case{Kind::kSmooth, engine::ShadowMethod::kMap, "SmoothMap"},
                      Case{Kind::kSmooth, engine::ShadowMethod::kBlobs, "SmoothBlobs"},
                      Case{Kind::kSkinned, engine::ShadowMethod::kMap, "SkinnedMap"},
                      Case{Kind::kSkinned, engine::ShadowMethod::kBlobs, "SkinnedBlobs"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironsink_test
