// Models built from parts: the builder's shapes and bounds, the JSON loader with its palettes
// and every fault it names, and the game's own models against the kinds that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/core/json.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/model.h"
#include "engine/mesh/model_builder.h"
#include "tests/support/game_process.h"

namespace {

// Each test gets a scratch assets folder, and Load reads it through a real Runtime rooted there,
// so the JSON text goes through the same path as game content. Write takes a path with its
// extension and Load takes one without, as in "models/cart.json" and "models/cart".
class ModelFiles : public ::testing::Test {
 protected:
  // The folder is cleared before it is filled, because a run that was cut short never reaches
  // TearDown and its files would still be there.
  void SetUp() override {
    dir_ = test_support::TempPath("models");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "palettes");
    std::filesystem::create_directories(dir_ / "models");
    // "paint" has three numbers and "trim" has four, so both lengths of a palette colour are read.
    Write("palettes/test.json", R"({"colors": {"paint": [1, 0, 0], "trim": [0, 0, 1, 1]}})");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text is on disk before a Load that follows. An existing file is replaced, which lets a test
  // reuse one name.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  // A new Runtime for each call means nothing held by an earlier one can answer for a file
  // rewritten under the same name. The model outlives the runtime that loaded it, since the caller
  // shares its ownership.
  std::shared_ptr<const engine::Model> Load(const std::string& rel) {
    engine::Runtime runtime(engine::ProjectSettings(), dir_.string(), nullptr);
    return runtime.assets().Load<engine::Model>(rel);
  }
  std::filesystem::path dir_;
};

// One part is added to an empty builder, so the builder's bounds are that part's bounds and can be
// compared with numbers worked out by hand.
TEST(ModelBuilder, EachShapeFillsItsSizeAroundItsCentreAndCarriesItsColour) {
  struct Case {
    engine::ModelShape shape;
    engine::Vec3 turn;
    // The expected corners are the centre plus and minus half the size: on x, 1 - 0.2 = 0.8 and 1
    // + 0.2 = 1.2. After the quarter turn the 0.8 side lies on x and the 0.4 side on y, which
    // gives 0.6 to 1.4 and 1.8 to 2.2.
    engine::Vec3 min, max;
  };
  // A part of size (0.4, 0.8, 0.2) at (1, 2, 3).
  const Case cases[] = {
      {engine::ModelShape::kBox, {}, {0.8f, 1.6f, 2.9f}, {1.2f, 2.4f, 3.1f}},
      {engine::ModelShape::kCylinder, {}, {0.8f, 1.6f, 2.9f}, {1.2f, 2.4f, 3.1f}},
      {engine::ModelShape::kCone, {}, {0.8f, 1.6f, 2.9f}, {1.2f, 2.4f, 3.1f}},
      {engine::ModelShape::kSphere, {}, {0.8f, 1.6f, 2.9f}, {1.2f, 2.4f, 3.1f}},
      // Turned a quarter about z: the tall side lies along x.
      {engine::ModelShape::kBox, {0, 0, 90}, {0.6f, 1.8f, 2.9f}, {1.4f, 2.2f, 3.1f}},
  };
  for (const Case& c : cases) {
    engine::ModelBuilder b;
    b.Add({c.shape, {1, 2, 3}, {0.4f, 0.8f, 0.2f}, c.turn, {0.2f, 0.4f, 0.6f, 1}});
    SCOPED_TRACE(static_cast<int>(c.shape));
    for (int axis = 0; axis < 3; ++axis) {
      // The vectors are copied into arrays so that one loop can index the axes and choose a slack
      // for each.
      const float lo[3] = {b.bounds_min().x, b.bounds_min().y, b.bounds_min().z};
      const float hi[3] = {b.bounds_max().x, b.bounds_max().y, b.bounds_max().z};
      const float want_lo[3] = {c.min.x, c.min.y, c.min.z};
      const float want_hi[3] = {c.max.x, c.max.y, c.max.z};
      // Round shapes are polygons: across y their reach may fall a little short of the width.
      const float slack = axis != 1 && c.shape != engine::ModelShape::kBox ? 0.03f : 1e-4f;
      EXPECT_NEAR(lo[axis], want_lo[axis], slack) << "axis " << axis;
      EXPECT_NEAR(hi[axis], want_hi[axis], slack) << "axis " << axis;
    }
    engine::Mesh mesh = b.Build("part");
    // These stop the test at once, because the loops below would pass without checking a thing on
    // an empty mesh. There must be one colour and one normal for each vertex.
    ASSERT_FALSE(mesh.empty());
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    for (const engine::Color& col : mesh.colors)
      EXPECT_EQ(col, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    for (const engine::Vec3& n : mesh.normals)
      EXPECT_NEAR(n.Length(), 1, 1e-4f);
  }
}

// Every triangle is wound about its outward normal (the renderer culls the inner sides of
// models by their winding), carries that normal at its three corners, and the corners of one
// flat face are shared. With 8 sides: a box is 6 faces of 4 corners; a cylinder 8 sides of 4
// and two caps of a centre and 9 rim corners (the first again at a whole turn); a cone 8
// triangles and one cap; a sphere of 4 rings 16 quads and 16 triangles at the poles.
TEST(ModelBuilder, TrianglesFaceOutwardAndShareTheirFlatFacesCorners) {
  // The counts are written as sums so that each term matches a group of faces. The cylinder's 8 *
  // 4 + 2 * 10 is 52 vertices, and its 8 * 2 + 2 * 8 is 32 triangles.
  struct Case {
    engine::ModelShape shape;
    engine::Vec3 size;
    std::size_t vertices, triangles;
  };
  // A size negative on one axis mirrors the part, and a mirror turns the winding over. Those cases
  // hold only if the winding still comes out outward, with the same counts as the unmirrored
  // shape.
  const Case cases[] = {
      {engine::ModelShape::kBox, {0.4f, 0.8f, 0.2f}, 24, 12},
      {engine::ModelShape::kBox, {-0.4f, 0.8f, 0.2f}, 24, 12},  // mirrored
      {engine::ModelShape::kCylinder, {0.4f, 0.8f, 0.2f}, 8 * 4 + 2 * 10, 8 * 2 + 2 * 8},
      {engine::ModelShape::kCone, {0.4f, 0.8f, 0.2f}, 8 * 3 + 10, 8 + 8},
      {engine::ModelShape::kSphere, {0.4f, 0.8f, 0.2f}, 16 * 4 + 16 * 3, 16 * 2 + 16},
      {engine::ModelShape::kSphere, {0.4f, -0.8f, 0.2f}, 16 * 4 + 16 * 3, 16 * 2 + 16},
  };
  // The centre is away from the origin, so outward has to be measured from the part and not from
  // zero.
  const engine::Vec3 center{1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    // The product is 0.32 for a plain size and -0.32 for a mirrored one, which tells two cases of
    // the same shape apart in a failure.
    SCOPED_TRACE(c.size.x * c.size.y);
    engine::ModelBuilder b;
    // The turn is about all three axes, so the normals match the faces only if they are turned
    // along with the vertices.
    b.Add({c.shape, center, c.size, {10, 20, 30}, {1, 1, 1, 1}});
    engine::Mesh mesh = b.Build("part");
    const std::vector<int>& t = mesh.triangles();
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    ASSERT_EQ(t.size(), c.triangles * 3);
    for (std::size_t i = 0; i < t.size(); i += 3) {
      const engine::Vec3 a = mesh.vertices[t[i]], bb = mesh.vertices[t[i + 1]],
                         cc = mesh.vertices[t[i + 2]];
      // The cross product points to the side from which the corners run counter-clockwise, and its
      // length is twice the triangle's area. A length near zero means corners that coincide or lie
      // in a line, and such a triangle has no direction to test or normalize.
      const engine::Vec3 wound = (bb - a).Cross(cc - a);
      ASSERT_GT(wound.Length(), 1e-7f) << "degenerate triangle " << i / 3;
      // The vector runs from the part's centre to the middle of the triangle. These shapes are
      // convex and contain their centre, so a face wound outward has a positive dot product with
      // it.
      const engine::Vec3 outward = (a + bb + cc) * (1.0f / 3) - center;
      EXPECT_GT(wound.Dot(outward), 0) << "triangle " << i / 3 << " is wound inward";
      // Two unit vectors have a dot product of 1 only when they point the same way. This holds the
      // sphere and the cylinder to flat shading too: normals averaged between neighbouring faces
      // would fail.
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mesh.normals[t[i + k]].Dot(wound.Normalized()), 1, 1e-3f)
            << "triangle " << i / 3 << " corner " << k;
    }
  }
}

// The parts stack up to known bounds: the box spans y -0.5 to 0, the cylinder 0 to 0.5, and the
// sphere 0.3 to 0.5, so the whole runs from -0.5 to 0.5.
TEST_F(ModelFiles, AGoodFileTakesItsColoursFromThePaletteOrAsWritten) {
  Write("models/cart.json", R"({"palette": "palettes/test", "parts": [
      {"shape": "box", "center": [0, -0.25, 0], "size": [1, 0.5, 1], "color": "paint"},
      {"shape": "cylinder", "center": [0, 0.25, 0], "size": [0.5, 0.5, 0.5],
       "turn": [0, 0, 90], "color": "trim"},
      {"shape": "sphere", "center": [0, 0.4, 0], "size": [0.2, 0.2, 0.2], "color": [0, 1, 0]}]})");
  auto model = Load("models/cart");
  ASSERT_TRUE(model);
  EXPECT_NEAR(model->bounds_min().y, -0.5f, 1e-4f);
  EXPECT_NEAR(model->bounds_max().y, 0.5f, 1e-4f);
  EXPECT_NEAR(model->bounds_min().x, -0.5f, 1e-4f);
  // Each colour becomes one string, so the set's size is the number of different colours. Alpha is
  // left out.
  std::set<std::string> colours;
  for (const engine::Color& c : model->mesh()->colors)
    colours.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
  EXPECT_EQ(colours.size(), 3u);
  // The first and last vertices belong to the first and last parts of the file, so these also hold
  // the parts to file order. Both colours were given as three numbers, so alpha must come out as
  // 1.
  EXPECT_EQ(model->mesh()->colors.front(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(model->mesh()->colors.back(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(ModelFiles, EachFaultNamesTheFileAndTheField) {
  struct Case {
    const char* text;
    // A fragment that may stand anywhere in the message, so the wording around it is free to
    // change.
    const char* says;
  };
  const Case cases[] = {
      {R"({"parts": [)", "models/bad: not valid JSON"},
      {R"({"palette": "palettes/test"})", "field \"parts\": missing"},
      {R"({"parts": []})", "field \"parts\": a model needs at least one part"},
      {R"({"parts": [{"shape": "torus", "color": [1, 1, 1]}]})",
       "field \"parts[0].shape\": unknown shape \"torus\""},
      {R"({"parts": [{"shape": "box", "color": [1, 1, 1]}, {"shape": "box", "size": [1, 0, 1],
          "color": [1, 1, 1]}]})",
       "field \"parts[1].size\": every size must be above 0"},
      {R"({"parts": [{"shape": "box", "center": [0, 1], "color": [1, 1, 1]}]})",
       "field \"parts[0].center\": expected [x, y, z]"},
      {R"({"parts": [{"shape": "box", "turn": [0, "a", 0], "color": [1, 1, 1]}]})",
       "field \"parts[0].turn[1]\": expected a number"},
      {R"({"parts": [{"shape": "box", "color": [1, 2, 1]}]})",
       "field \"parts[0].color[1]\": expected 0 to 1"},
      {R"({"parts": [{"shape": "box"}]})", "field \"parts[0].color\": missing"},
      {R"({"parts": [{"shape": "box", "color": "paint"}]})",
       "field \"parts[0].color\": \"paint\" is not in a palette (the model names none)"},
      {R"({"palette": "palettes/test", "parts": [{"shape": "box", "color": "gold"}]})",
       "field \"parts[0].color\": \"gold\" is not in the palette \"palettes/test\""},
      {R"({"palette": "palettes/none", "parts": [{"shape": "box", "color": "paint"}]})",
       "field \"palette\": no palette \"palettes/none\""},
      {R"({"parts": [{"shape": "box", "colour": [1, 1, 1]}]})",
       "field \"parts[0].colour\": unknown field"},
      {R"({"sides": 2, "parts": [{"shape": "box", "color": [1, 1, 1]}]})",
       "field \"sides\": expected 3 to 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same file is overwritten for each case, so each message must name models/bad whatever
    // the fault is.
    Write("models/bad.json", c.text);
    try {
      Load("models/bad");
      // This records a failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const engine::AssetError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("models/bad"), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
  // A fault of the palette file names the palette file.
  Write("palettes/broken.json", R"({"colors": {"paint": [1, 1]}})");
  // The model itself is sound here. Its palette gives "paint" two numbers, so the message must
  // point at the palette and the colour's name.
  Write("models/bad.json", R"({"palette": "palettes/broken", "parts": [
      {"shape": "box", "color": "paint"}]})");
  try {
    Load("models/bad");
    ADD_FAILURE() << "no error";
  } catch (const engine::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("palettes/broken: field \"colors.paint\": expected [r, "),
              std::string::npos)
        << e.what();
  }
}

// Every falling object of every stage shows a model (the .glb files tools/art/ makes) that fills
// the box its collider spans (the unit cube before the node's scale), and the three themes have
// a model for each kind.
TEST(GameModels, EveryFallingObjectsModelFitsItsKindsCollider) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr);
  const auto fits = [&](const std::string& model_path) {
    auto model = runtime.assets().Load<engine::Model>(model_path);
    const engine::Vec3 lo = model->bounds_min(), hi = model->bounds_max();
    EXPECT_EQ(model->load_error(), "") << model_path;
    for (float v : {lo.x, lo.y, lo.z})
      EXPECT_GE(v, -0.5f - 1e-3f) << model_path;
    for (float v : {hi.x, hi.y, hi.z})
      EXPECT_LE(v, 0.5f + 1e-3f) << model_path;
    // Readable at the kind's size: it stands on the bottom and fills most of the cube.
    EXPECT_LE(lo.y, -0.45f) << model_path;
    EXPECT_GE(std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}), 0.8f) << model_path;
  };
  std::set<std::string> models;
  int stages = 0;
  for (int stage = 0;; ++stage, ++stages) {
    std::string path = std::string(IRONSINK_SOURCE_ASSETS) + "/templates/stages/stage_" +
                       std::to_string(stage) + ".json";
    std::ifstream in(path);
    if (!in) break;
    engine::Json j = engine::Json::parse(in);
    for (const engine::Json& node : j["node"]["children"]) {
      SCOPED_TRACE(path + ": " + node["name"].get<std::string>());
      std::string model_path;
      bool box = false, sphere = false;
      for (const engine::Json& c : node["components"]) {
        if (c["type"] == "MeshRenderer") model_path = c.value("model", "");
        if (c["type"] == "BoxCollider")
          box = c.value("size_", engine::Json::array({1, 1, 1})) == engine::Json::array({1, 1, 1});
        if (c["type"] == "SphereCollider") sphere = c.value("radius_", 0.5f) == 0.5f;
      }
      ASSERT_FALSE(model_path.empty());
      EXPECT_TRUE(box || sphere) << "the collider is no longer the unit one";
      EXPECT_TRUE(model_path.ends_with(".glb")) << model_path;
      fits(model_path);
      models.insert(model_path);
    }
  }
  EXPECT_GE(stages, 10);
  EXPECT_GE(models.size(), 20u);
  for (const char* theme : {"models/street/", "models/park/", "models/toys/"}) {
    EXPECT_GE(std::count_if(models.begin(), models.end(),
                            [&](const std::string& m) { return m.starts_with(theme); }),
              6)
        << theme;
    // A theme's models that no stage shows yet fit as well.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(IRONSINK_SOURCE_ASSETS) / theme))
      if (entry.path().extension() == ".glb") fits(theme + entry.path().filename().string());
  }
}

// Every model file committed under assets/models loads as the renderer would load it: without
// an error, with triangles, finite bounds, unit normals and colours from 0 to 1. (The files
// are made by tools/art/ with Blender; this needs none.)
TEST(GameModels, EveryCommittedModelFileLoads) {
  const std::filesystem::path root = std::filesystem::path(IRONSINK_SOURCE_ASSETS);
  engine::Runtime runtime(engine::ProjectSettings(), root.string(), nullptr);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "models")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".glb" || ext == ".gltf")
      files.push_back(entry.path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_GE(files.size(), 24u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto model = runtime.assets().Load<engine::Model>(file);
    ASSERT_TRUE(model);
    const engine::Vec3 lo = model->bounds_min(), hi = model->bounds_max();
    EXPECT_EQ(model->load_error(), "");
    ASSERT_TRUE(model->mesh());
    const engine::Mesh& mesh = *model->mesh();
    EXPECT_FALSE(mesh.triangles().empty());
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    for (float v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
      EXPECT_TRUE(std::isfinite(v));
    EXPECT_LT(lo.x, hi.x);
    EXPECT_LT(lo.y, hi.y);
    EXPECT_LT(lo.z, hi.z);
    int bad_normals = 0, bad_colours = 0;
    for (const engine::Vec3& n : mesh.normals)
      if (std::abs(n.Length() - 1) > 1e-2f) ++bad_normals;
    for (const engine::Color& c : mesh.colors)
      for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0 && v <= 1)) ++bad_colours;
    EXPECT_EQ(bad_normals, 0);
    EXPECT_EQ(bad_colours, 0);
  }
}

// The outfit pieces hang on the hero's bones in the game's space, where he faces +z: what is worn
// in front (a belt's plate, a glove's thumb) reaches farther forward than back, a headband's tails
// farther back. A piece written without the file's mirrored z shows them the wrong way round.
TEST(GameModels, OutfitPiecesShowTheirFrontsOnTheHerosFront) {
  const std::filesystem::path root = std::filesystem::path(IRONSINK_SOURCE_ASSETS);
  engine::Runtime runtime(engine::ProjectSettings(), root.string(), nullptr);
  const struct {
    const char* file;
    bool front;  // true: reaches farther toward +z
  } pieces[] = {
      {"models/outfits/belt_gold.glb", true},       {"models/outfits/glove_red.glb", true},
      {"models/outfits/glove_gold.glb", true},      {"models/outfits/headband_red.glb", false},
      {"models/outfits/headband_black.glb", false},
  };
  for (const auto& piece : pieces) {
    SCOPED_TRACE(piece.file);
    auto model = runtime.assets().Load<engine::Model>(piece.file);
    ASSERT_TRUE(model);
    const float forward = model->bounds_max().z, back = -model->bounds_min().z;
    EXPECT_EQ(model->load_error(), "");
    if (piece.front)
      EXPECT_GT(forward, back + 0.02f);
    else
      EXPECT_GT(back, forward + 0.02f);
  }
}

// The themes' looks are looks only: their nodes hold renderers and a sky, never a collider or a
// body that would change the game, and every model they name is a committed file that loads.
TEST(GameModels, ThemeLooksHoldOnlyRenderersOfModelsThatLoad) {
  const std::filesystem::path root = std::filesystem::path(IRONSINK_SOURCE_ASSETS);
  engine::Runtime runtime(engine::ProjectSettings(), root.string(), nullptr);
  int themes = 0, renderers = 0;
  const engine::Json none = engine::Json::array();
  std::vector<const engine::Json*> todo;
  for (const auto& entry : std::filesystem::directory_iterator(root / "templates" / "themes")) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    const engine::Json j = engine::Json::parse(in);
    ++themes;
    todo = {&j["node"]};
    while (!todo.empty()) {
      const engine::Json& node = *todo.back();
      todo.pop_back();
      for (const engine::Json& c : node.contains("components") ? node["components"] : none) {
        const std::string type = c["type"];
        EXPECT_TRUE(type == "MeshRenderer" || type == "SkyGradient") << type;
        if (type != "MeshRenderer") continue;
        ++renderers;
        auto model = runtime.assets().Load<engine::Model>(c["model"].get<std::string>());
        model->bounds_min();
        EXPECT_EQ(model->load_error(), "") << c["model"];
        ASSERT_TRUE(model->mesh());
        EXPECT_FALSE(model->mesh()->triangles().empty()) << c["model"];
      }
      for (const engine::Json& child : node.contains("children") ? node["children"] : none)
        todo.push_back(&child);
    }
  }
  EXPECT_EQ(themes, 3);
  EXPECT_GE(renderers, 3 * 3);
}

}  // namespace
