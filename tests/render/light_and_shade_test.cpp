// Shadows from the directional light, the sky gradient and models with part colours, drawn on
// the offscreen driver and read back as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/material.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/mesh/model.h"
#include "engine/mesh/skinned_model.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"
#include "engine/render/directional_light.h"
#include "engine/render/shadow_method.h"
#include "engine/render/sky_gradient.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "tests/render/render_fixture.h"

namespace ironsink_test {
namespace {

int Brightness(Rgb c) {
  return c.r + c.g + c.b;
}

class LightAndShadeTest : public RenderFixture {
 protected:
  // A grey ground seen from above and in front, a box floating over its middle and a sun
  // straight overhead: the box's shadow falls on the ground's middle, which the camera sees
  // below the box.
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    engine::Scene& scene = runtime().scene();
    engine::Node* sun = scene.CreateNode("Sun");
    sun->SetLocalEuler({90, 0, 0});
    light_ = sun->AddComponent<engine::DirectionalLight>();
    light_->ambient_ = 0.4f;
    engine::Node* cam = scene.CreateNode("Camera");
    cam->set_tag("MainCamera");
    cam->SetPosition({0, 6, -6});
    cam->SetLocalEuler({45, 0, 0});
    camera_ = cam->AddComponent<engine::Camera>();
    auto grey = std::make_shared<engine::Material>("grey", engine::Color{0.7f, 0.7f, 0.7f, 1});
    engine::Node* ground = scene.CreateNode("Ground");
    ground->SetPosition({0, -0.05f, 0});
    ground->SetLocalScale({20, 0.1f, 20});
    ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(grey);
    engine::Node* box = scene.CreateNode("Box");
    box->SetPosition({0, 1.5f, 0});
    box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(grey);
    for (int i = 0; i < 2; ++i)
      runtime().RunFrame(1.0f / 60);
  }
  // The pixel (from the top) where `world` shows.
  Rgb PixelAt(const Picture& p, engine::Vec3 world) {
    engine::Vec3 s =
        camera_->WorldToScreen(world, {static_cast<float>(p.width), static_cast<float>(p.height)});
    return p.At(static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
  }
  engine::DirectionalLight* light_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

// Both ways of drawing shadows: the shadow map, and blobs on the floor under the casters.
class ShadowMethodTest : public LightAndShadeTest,
                         public ::testing::WithParamInterface<engine::ShadowMethod> {
 protected:
  void SetUp() override {
    LightAndShadeTest::SetUp();
    if (IsSkipped()) return;
    renderer().SetShadowMethod(GetParam());
  }
};

TEST_P(ShadowMethodTest, TheGroundUnderAnObjectIsDarkerThanOpenGround) {
  ASSERT_EQ(renderer().shadow_method(), GetParam());
  light_->shadows_ = true;
  light_->shadow_strength_ = 0.8f;
  Picture p = Draw();
  const Rgb under = PixelAt(p, {0, 0, 0});
  const Rgb open = PixelAt(p, {3, 0, 0});
  const Rgb open_behind = PixelAt(p, {0, 0, 3});
  EXPECT_LT(Brightness(under) + 90, Brightness(open))
      << under.r << " " << under.g << " " << under.b << " against " << open.r;
  EXPECT_LT(Brightness(under) + 90, Brightness(open_behind));
  // The box's own top, facing the light, is not in its own shadow.
  const Rgb top = PixelAt(p, {0, 2, 0.2f});
  EXPECT_GT(Brightness(top), Brightness(under) + 90);
}

// A shadow on the ground hidden behind an object does not show through it: a stone behind the
// box casts on ground the box's front hides, and the front looks the same with shadows or not.
TEST_P(ShadowMethodTest, AShadowBehindAnObjectDoesNotShowThroughIt) {
  engine::Node* stone = runtime().scene().CreateNode("Stone");
  stone->SetPosition({0, 0.25f, 2});
  stone->SetLocalScale({0.5f, 0.5f, 0.5f});
  stone->AddComponent<engine::MeshRenderer>()->SetColor({0.7f, 0.7f, 0.7f, 1});
  // The camera's ray to the ground under the stone, (0, 0, 2), crosses the box's front here.
  const engine::Vec3 front{0, 1.875f, -0.5f};
  const Rgb unshadowed = PixelAt(Draw(), front);
  light_->shadows_ = true;
  light_->shadow_strength_ = 1;
  const Rgb shadowed = PixelAt(Draw(), front);
  EXPECT_NEAR(Brightness(shadowed), Brightness(unshadowed), 6);
}

TEST_P(ShadowMethodTest, WithoutShadowsOrForANonCasterTheGroundIsEvenlyLit) {
  Picture off = Draw();
  EXPECT_NEAR(Brightness(PixelAt(off, {0, 0, 0})), Brightness(PixelAt(off, {3, 0, 0})), 12);
  light_->shadows_ = true;
  runtime().scene().Find("Box")->Get<engine::MeshRenderer>()->casts_shadows_ = false;
  Picture no_caster = Draw();
  EXPECT_NEAR(Brightness(PixelAt(no_caster, {0, 0, 0})), Brightness(PixelAt(no_caster, {3, 0, 0})),
              12);
}

// The shadow moves away from the light: with the sun slanting in from the left the shadow lies
// to the right of the box's foot and the ground to its left is open.
TEST_P(ShadowMethodTest, ASlantingLightCastsTheShadowAwayFromIt) {
  light_->shadows_ = true;
  light_->shadow_strength_ = 0.8f;
  light_->node().SetLocalEuler({60, 90, 0});  // down and towards +x
  Picture p = Draw();
  const int right = Brightness(PixelAt(p, {1.4f, 0, 0}));
  const int left = Brightness(PixelAt(p, {-1.4f, 0, 0}));
  EXPECT_LT(right + 60, left) << "right " << right << ", left " << left;
}

// A small plate that casts no shadow (too small to be split as the ground is) is darkened by
// the map where a caster's shadow falls on it and left as it is where none can reach it.
TEST_F(LightAndShadeTest, ASmallNonCasterTakesAShadowOnlyWhereOneFalls) {
  renderer().SetShadowMethod(engine::ShadowMethod::kMap);
  light_->node().SetLocalEuler({60, 90, 0});  // down and towards +x
  // The box alone casts, so only its shadow can reach the plates.
  runtime().scene().Find("Ground")->Get<engine::MeshRenderer>()->casts_shadows_ = false;
  for (float x : {1.4f, -1.4f}) {
    engine::Node* plate = runtime().scene().CreateNode(x > 0 ? "Shaded" : "Open");
    plate->SetPosition({x, 0.02f, 0});
    plate->SetLocalScale({0.6f, 0.04f, 0.6f});
    auto* r = plate->AddComponent<engine::MeshRenderer>();
    r->SetColor({0.7f, 0.7f, 0.7f, 1});
    r->casts_shadows_ = false;
  }
  const Picture off = Draw();
  light_->shadows_ = true;
  light_->shadow_strength_ = 0.8f;
  const Picture on = Draw();
  const engine::Vec3 shaded{1.4f, 0.04f, 0}, open{-1.4f, 0.04f, 0};
  EXPECT_LT(Brightness(PixelAt(on, shaded)) + 60, Brightness(PixelAt(off, shaded)));
  EXPECT_EQ(Brightness(PixelAt(on, open)), Brightness(PixelAt(off, open)));
}

// A unit cube bound wholly to one joint "bone", its corners' normals pointing out.
engine::SkinnedMesh SkinnedCube() {
  engine::SkinnedMesh m;
  for (int k = 0; k < 8; ++k) {
    const engine::Vec3 v{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
    m.mesh.vertices.push_back(v);
    m.mesh.normals.push_back(v.Normalized());
    m.joints.push_back({0, 0, 0, 0});
    m.weights.push_back({1, 0, 0, 0});
  }
  m.mesh.SetTriangles({0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                       2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
  m.joint_names = {"bone"};
  m.inverse_binds = {engine::Mat4::Identity()};
  m.joint_boxes.resize(1);
  for (engine::Vec3 v : m.mesh.vertices)
    m.joint_boxes[0].Include(v);
  return m;
}

// A skinned caster in place of the box: drawn where its joint's node puts it (bent on the GPU),
// in its material's colour, and shading the ground under it by either method.
TEST_P(ShadowMethodTest, ASkinnedMeshShowsWhereItsJointPutsItAndCastsItsShadow) {
  runtime().scene().Find("Box")->SetActive(false);
  engine::Node* figure = runtime().scene().CreateNode("Figure");
  engine::Node* bone = figure->CreateChild("bone");
  bone->SetLocalPosition({0, 1.5f, 0});
  auto* skin = figure->CreateChild("Mesh")->AddComponent<engine::SkinnedMeshRenderer>();
  skin->model_ = std::make_shared<engine::SkinnedModel>("cube.glb", SkinnedCube());
  skin->material_ = std::make_shared<engine::Material>("red", engine::Color{1, 0.2f, 0.2f, 1});
  light_->shadows_ = true;
  light_->shadow_strength_ = 0.8f;
  for (float x : {0.0f, 2.0f}) {
    SCOPED_TRACE(x);
    bone->SetLocalPosition({x, 1.5f, 0});
    runtime().RunFrame(1.0f / 60);
    Picture p = Draw();
    const Rgb top = PixelAt(p, {x, 2, 0.2f});
    EXPECT_GT(top.r, top.g + 60) << top.r << " " << top.g << " " << top.b;
    const Rgb away = PixelAt(p, {2 - x, 2, 0.2f});
    EXPECT_LT(away.r, away.g + 30) << "the cube also shows where it is not";
    const Rgb under = PixelAt(p, {x, 0, 0}), open = PixelAt(p, {x + 3, 0, 0});
    EXPECT_LT(Brightness(under) + 60, Brightness(open))
        << under.r << " " << under.g << " " << under.b << " against " << open.r;
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, ShadowMethodTest,
                         ::testing::Values(engine::ShadowMethod::kMap,
                                           engine::ShadowMethod::kBlobs),
                         [](const auto& info) {
                           return std::string(engine::ShadowMethodName(info.param));
                         });

// A flat mesh is lit per vertex, any other per pixel: on the same faces the two give the same
// picture, shadow and vertex colours included.
TEST_F(LightAndShadeTest, AFlatMeshLooksTheSameAsOneLitPerPixel) {
  renderer().SetShadowMethod(engine::ShadowMethod::kMap);
  light_->shadows_ = true;
  light_->shadow_strength_ = 0.8f;
  runtime().scene().Find("Ground")->SetActive(false);
  // A bumpy ground of 8 x 8 cells, two flat triangles each (every face in its own shade), the
  // corners coloured from red to blue.
  auto ground = [](bool with_smooth_triangle) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<int> triangles;
    auto corner = [](int x, int z) {
      return engine::Vec3{-4.0f + x, 0.06f * static_cast<float>((x * 7 + z * 3) % 4), -4.0f + z};
    };
    for (int z = 0; z < 8; ++z)
      for (int x = 0; x < 8; ++x) {
        const engine::Vec3 a = corner(x, z), b = corner(x, z + 1), c = corner(x + 1, z + 1),
                           d = corner(x + 1, z);
        for (const auto& [p, q, r] : {std::array{a, b, c}, std::array{c, d, a}}) {
          const engine::Vec3 n = (q - p).Cross(r - p).Normalized();
          for (const engine::Vec3& v : {p, q, r}) {
            triangles.push_back(static_cast<int>(mesh->vertices.size()));
            mesh->vertices.push_back(v);
            mesh->normals.push_back(n);
            const float t = (v.x + 4) / 8;
            mesh->colors.push_back({1 - t, 0.5f, t, 1});
          }
        }
      }
    if (with_smooth_triangle) {
      // Far out of sight: its bent corner makes the mesh one to light per pixel.
      for (const engine::Vec3& v :
           {engine::Vec3{500, 0, 500}, engine::Vec3{500, 0, 501}, engine::Vec3{501, 0, 501}}) {
        triangles.push_back(static_cast<int>(mesh->vertices.size()));
        mesh->vertices.push_back(v);
        mesh->normals.push_back(engine::Vec3{v.x - 500, 1, 0}.Normalized());
        mesh->colors.push_back({1, 1, 1, 1});
      }
    }
    mesh->SetTriangles(std::move(triangles));
    return mesh;
  };
  engine::Node* node = runtime().scene().CreateNode("HeldGround");
  auto* holder = node->AddComponent<engine::MeshHolder>();
  node->AddComponent<engine::MeshRenderer>()->SetColor({0.9f, 0.9f, 0.9f, 1});
  holder->SetMesh(ground(false));
  const Picture flat = Draw();
  holder->SetMesh(ground(true));
  const Picture smooth = Draw();
  // The box's shadow is in the picture, so the comparison covers the shadow map's share too.
  ASSERT_LT(Brightness(PixelAt(flat, {0, 0, 0})) + 60, Brightness(PixelAt(flat, {3, 0, 0})));
  int differing = 0, largest = 0;
  for (int y = 0; y < flat.height; ++y)
    for (int x = 0; x < flat.width; ++x) {
      const Rgb a = flat.At(x, y), b = smooth.At(x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      largest = std::max(largest, d);
      differing += d > 2;
    }
  EXPECT_EQ(differing, 0) << "largest difference " << largest;
}

TEST_F(LightAndShadeTest, TheSkyRunsFromItsBottomColourToItsTopColour) {
  runtime().scene().Find("Camera")->SetLocalEuler({-60, 0, 0});  // looking up: only sky
  auto* sky = runtime().scene().CreateNode("Sky")->AddComponent<engine::SkyGradient>();
  sky->bottom_ = {1, 0.5f, 0, 1};
  sky->top_ = {0, 0, 1, 1};
  sky->horizon_ = 0.25f;
  Picture p = Draw();
  const Rgb foot = p.At(kWidth / 2, kHeight - 2), head = p.At(kWidth / 2, 1);
  EXPECT_TRUE(Near(foot, {255, 128, 0}, 8)) << foot.r << " " << foot.g << " " << foot.b;
  EXPECT_TRUE(Near(head, {0, 0, 255}, 12)) << head.r << " " << head.g << " " << head.b;
  // Below the horizon only the bottom colour; above it a blend.
  EXPECT_TRUE(Near(p.At(kWidth / 2, kHeight * 8 / 10), {255, 128, 0}, 8));
  const Rgb middle = p.At(kWidth / 2, kHeight / 2);
  EXPECT_GT(middle.b, 40);
  EXPECT_GT(middle.r, 40);
}

TEST_F(LightAndShadeTest, AModelShowsItsPartColoursTintedByItsMaterial) {
  auto model = engine::Model::Parse(
      R"({"parts": [{"shape": "box", "center": [-0.25, 0, 0], "size": [0.5, 1, 1],
                     "color": [1, 0, 0]},
                    {"shape": "box", "center": [0.25, 0, 0], "size": [0.5, 1, 1],
                     "color": [0, 0, 1]}]})",
      "two_halves", nullptr);
  engine::Node* box = runtime().scene().Find("Box");
  box->SetLocalScale({2, 2, 2});
  auto* r = box->Get<engine::MeshRenderer>();
  r->set_model(model);
  r->SetSharedMaterial(std::make_shared<engine::Material>("white", engine::Color{1, 1, 1, 1}));
  Picture p = Draw();
  // The side facing the camera (z = -1 in world), left and right halves.
  const Rgb left = PixelAt(p, {-0.5f, 1.5f, -1}), right = PixelAt(p, {0.5f, 1.5f, -1});
  EXPECT_GT(left.r, left.b + 60) << left.r << " " << left.b;
  EXPECT_GT(right.b, right.r + 60) << right.r << " " << right.b;
  r->SetColor({0, 1, 0, 1});  // a green tint takes both colours away
  Picture tinted = Draw();
  const Rgb dark = PixelAt(tinted, {-0.5f, 1.5f, -1});
  EXPECT_LT(dark.r, 20);
  EXPECT_LT(dark.g, 20);
}

// The inner sides of a model are culled by their winding: a red box with a blue one inside
// shows red from outside, as it does mirrored (drawing the far sides instead would show the
// inner box's).
TEST_F(LightAndShadeTest, AModelShowsItsOutsideUnmirroredAndMirrored) {
  auto model = engine::Model::Parse(
      R"({"parts": [{"shape": "box", "size": [1, 1, 1], "color": [1, 0, 0]},
                    {"shape": "box", "size": [0.5, 0.5, 0.5], "color": [0, 0, 1]}]})",
      "box_in_a_box", nullptr);
  engine::Node* box = runtime().scene().Find("Box");
  auto* r = box->Get<engine::MeshRenderer>();
  r->set_model(model);
  r->SetSharedMaterial(std::make_shared<engine::Material>("white", engine::Color{1, 1, 1, 1}));
  const engine::Vec3 scales[] = {{2, 2, 2}, {-2, 2, 2}, {2, -2, 2}, {-2, -2, -2}};
  for (engine::Vec3 scale : scales) {
    SCOPED_TRACE(scale.x * scale.y * scale.z);
    box->SetLocalScale(scale);
    Picture p = Draw();
    for (engine::Vec3 side : {engine::Vec3{0, 1.5f, -1}, engine::Vec3{0, 2.5f, 0}}) {
      const Rgb c = PixelAt(p, side);
      EXPECT_GT(c.r, c.b + 60) << c.r << " " << c.g << " " << c.b;
    }
  }
}

// A glTF model (tests/data/models/boxes.glb: a red box around a blue one, each face wound as
// the file's right-handed space has it) is read on its first draw and shows its outside, its
// material colours baked in: the reader's mirroring keeps the faces the renderer culls inside.
TEST_F(LightAndShadeTest, AModelFileIsReadOnItsFirstDrawAndShowsItsOutside) {
  const std::filesystem::path file = std::string(IRONSINK_TEST_DATA) + "/models/boxes.glb";
  auto model = std::make_shared<engine::Model>(
      [file] { return engine::FlattenModel(engine::ReadModelFileAt(file, "boxes.glb"), ""); },
      runtime().log());
  engine::Node* box = runtime().scene().Find("Box");
  auto* r = box->Get<engine::MeshRenderer>();
  r->set_model(model);
  r->SetSharedMaterial(std::make_shared<engine::Material>("white", engine::Color{1, 1, 1, 1}));
  EXPECT_FALSE(model->loaded());
  for (engine::Vec3 scale : {engine::Vec3{2, 2, 2}, engine::Vec3{-2, 2, 2}}) {
    SCOPED_TRACE(scale.x);
    box->SetLocalScale(scale);
    Picture p = Draw();
    EXPECT_TRUE(model->loaded());
    for (engine::Vec3 side : {engine::Vec3{0, 1.5f, -1}, engine::Vec3{0, 2.5f, 0}}) {
      const Rgb c = PixelAt(p, side);
      EXPECT_GT(c.r, c.b + 60) << c.r << " " << c.g << " " << c.b;
    }
  }
  EXPECT_EQ(model->load_error(), "");
}

// The sky fills only what the opaque meshes leave, and a transparent mesh in front of it is
// blended over the sky.
TEST_F(LightAndShadeTest, TheSkyIsBehindOpaqueMeshesAndUnderTransparentOnes) {
  auto* sky = runtime().scene().CreateNode("Sky")->AddComponent<engine::SkyGradient>();
  sky->bottom_ = sky->top_ = {1, 0, 1, 1};
  Picture p = Draw();
  const Rgb ground = PixelAt(p, {3, 0, 0}), box = PixelAt(p, {0, 2, 0.2f});
  EXPECT_NEAR(ground.r, ground.g, 12) << ground.r << " " << ground.g << " " << ground.b;  // grey
  EXPECT_NEAR(box.r, box.g, 12) << box.r << " " << box.g << " " << box.b;
  const Rgb open = p.At(4, 4);
  EXPECT_TRUE(Near(open, {255, 0, 255}, 4)) << open.r << " " << open.g << " " << open.b;
  // Looking up through a half-green box's two sides: a quarter of the magenta sky is left (the
  // clear colour would have red and blue apart; the sky over the box, none of the green).
  engine::Node* glass = runtime().scene().CreateNode("Glass");
  glass->SetPosition({0, 6 + 4 * 0.866f, -6 + 4 * 0.5f});  // 4 before the camera looking up
  glass->SetLocalScale({3, 3, 3});
  glass->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
      std::make_shared<engine::Material>("glass", engine::Color{0, 1, 0, 0.5f}));
  runtime().scene().Find("Camera")->SetLocalEuler({-60, 0, 0});
  for (int i = 0; i < 2; ++i)
    runtime().RunFrame(1.0f / 60);
  p = Draw();
  const Rgb through = p.At(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(through.r, 64, 10) << through.r << " " << through.g << " " << through.b;
  EXPECT_NEAR(through.b, 64, 10);
  EXPECT_GT(through.g, through.r + 6);
}

}  // namespace
}  // namespace ironsink_test
