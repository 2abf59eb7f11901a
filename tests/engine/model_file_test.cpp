// glTF model files: what the reader gives from a small file of every kind of data (made by
// tests/data/models/make_figure.py), the same file as .gltf with its buffer beside it, a table
// of damaged copies made here (each one error naming the file and the fault), and models named
// by path in content, read only when first drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/model.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"
#include "tests/support/game_process.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the file afresh on each call, so a caller may damage its copy. If the file can't be opened
// the result is empty, not an error.
Bytes FigureBytes() {
  std::ifstream in(std::string(IRONSINK_TEST_DATA) + "/models/figure.glb", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the bytes because the offset need not be aligned for a 32-bit read. The word is taken in
// the host's byte order, which agrees with the little-endian file on a little-endian machine. The
// caller makes sure that four bytes exist from this offset.
std::uint32_t GlbWord(const Bytes& b, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, b.data() + at, 4);
  return w;
}

void PutGlbWord(Bytes& b, std::uint32_t w) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&w);
  b.insert(b.end(), p, p + 4);
}

// A .glb taken apart into its JSON and binary chunk, to damage one and put them back together.
struct GlbParts {
  engine::Json json;
  Bytes bin;

  // Expects an intact file with the JSON chunk first and the binary chunk right after it, and
  // checks neither. The file header takes 12 bytes, then comes the JSON chunk's length at 12, its
  // type at 16 and its text from 20.
  static GlbParts Of(const Bytes& glb) {
    const std::uint32_t json_length = GlbWord(glb, 12);
    GlbParts parts;
    parts.json = engine::Json::parse(glb.begin() + 20, glb.begin() + 20 + json_length);
    const std::size_t bin_at = 20 + json_length;
    // The binary chunk starts with its own length and type, 8 bytes together, so its data begins
    // at bin_at + 8. The length counts padding, so bin may be a few bytes longer than the buffer
    // the JSON describes.
    parts.bin.assign(glb.begin() + static_cast<long>(bin_at) + 8,
                     glb.begin() + static_cast<long>(bin_at) + 8 + GlbWord(glb, bin_at));
    return parts;
  }

  // Lengths are worked out anew from the current json and bin, so an edit that changes the size of
  // the JSON still gives a well-formed container and the reader meets just the intended fault.
  Bytes Glb() const {
    std::string text = json.dump();
    // Chunks must end on a multiple of four bytes, and trailing spaces mean nothing in JSON: 13
    // bytes of text become 16. bin is written as it is, so it has to keep its padding.
    while (text.size() % 4)
      text += ' ';
    Bytes out;
    PutGlbWord(out, 0x46546C67);
    PutGlbWord(out, 2);
    // 28 is the 12-byte file header plus two chunk headers of 8 bytes.
    PutGlbWord(out, static_cast<std::uint32_t>(28 + text.size() + bin.size()));
    PutGlbWord(out, static_cast<std::uint32_t>(text.size()));
    PutGlbWord(out, 0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    PutGlbWord(out, static_cast<std::uint32_t>(bin.size()));
    PutGlbWord(out, 0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }

  // Where element `element` of the named accessor starts in the binary chunk.
  std::size_t At(int accessor, std::size_t element, std::size_t element_size) const {
    // Adds the view's offset, the accessor's optional offset and the element's own. It ignores any
    // byteStride, so element_size must be the real distance between elements: 12 for tightly
    // packed positions of three floats.
    const engine::Json& a = json["accessors"][static_cast<std::size_t>(accessor)];
    const engine::Json& view = json["bufferViews"][a["bufferView"].get<std::size_t>()];
    return view["byteOffset"].get<std::size_t>() + a.value("byteOffset", std::size_t{0}) +
           element * element_size;
  }
  // Gives the accessor's index for an attribute of the first mesh's first primitive. The name must
  // be one that primitive has, since a const lookup of an absent key is not checked.
  int Attribute(const char* name) const {
    return json["meshes"][0]["primitives"][0]["attributes"][name].get<int>();
  }
};

// The fixed name is what error messages must start with. Without a resource reader, a file that
// refers to others beside it finds none of them.
engine::ModelFile ReadFigure(const Bytes& bytes,
                             const engine::ModelResourceReader& resources = {}) {
  return engine::ReadModelFile(bytes, "models/figure.glb", resources);
}

void ExpectNearModelVec(engine::Vec3 got, engine::Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(ModelReader, ReadsMeshesMaterialsTheNodeTreeAndSkinsMirroredIntoTheEnginesSpace) {
  const engine::ModelFile model = ReadFigure(FigureBytes());
  ASSERT_EQ(model.meshes.size(), 2u);
  const engine::ModelPrimitive& body = model.meshes[0].primitives.at(0);
  ASSERT_EQ(body.positions.size(), 4u);
  // The file's z of 0.25 is the engine's -0.25; normals turn with it.
  ExpectNearModelVec(body.positions[2], {0.5f, 1, -0.25f}, "position 2");
  ExpectNearModelVec(body.normals[0], {0, 0, -1}, "normal 0");
  EXPECT_EQ(body.colors[1], (engine::Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(body.uv0[2], (engine::Vec2{1, 1}));
  // Mirrored, each triangle's last two corners change places to keep its front outside.
  EXPECT_EQ(body.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
  // Joint indices count within the skin's joint list, not the nodes: joint 1 here is
  // rig.joints[1], which is node 3, the knee.
  EXPECT_EQ(body.joints[3], (engine::JointIndices{1, 0, 0, 0}));
  EXPECT_EQ(body.weights[3], (engine::Vec4{1, 0, 0, 0}));
  EXPECT_EQ(model.meshes[1].primitives.at(0).indices.size(), 3u);  // unsigned byte indices

  ASSERT_EQ(model.materials.size(), 2u);
  const engine::ModelMaterial& skin = model.materials[body.material];
  EXPECT_EQ(skin.name, "Skin");
  EXPECT_EQ(skin.base_color, (engine::Color{0.5f, 0.5f, 1, 1}));
  ExpectNearModelVec(skin.emissive, {0.1f, 0.2f, 0.3f}, "emissive");
  ASSERT_EQ(skin.base_color_texture.image, 0);
  EXPECT_EQ(model.images[0].mime_type, "image/png");
  // Checked before the next line indexes into the bytes. A PNG file has 'P' as its second byte, so
  // finding it there shows that the image was not decoded.
  ASSERT_GE(model.images[0].encoded.size(), 8u);
  EXPECT_EQ(model.images[0].encoded[1], 'P');  // kept encoded

  ASSERT_EQ(model.nodes.size(), 7u);
  EXPECT_EQ(model.roots, (std::vector<int>{0}));
  EXPECT_EQ(model.nodes[0].children, (std::vector<int>{1, 2, 4, 5, 6}));
  // FindNode's result is used as an index below, hence the assertion that follows. Node 3 is
  // missing from the root's children above because it hangs under the hip.
  const int knee = model.FindNode("Knee");
  ASSERT_EQ(knee, 3);
  EXPECT_EQ(model.nodes[knee].parent, model.FindNode("Hip"));
  // The file moves the wheel by (2, 0, 1), and the mirror makes that z -1. Its quarter turn about
  // y has a quaternion y of sin 45 degrees, about 0.7071, which changes sign.
  const engine::ModelNode& wheel = model.nodes[model.FindNode("Wheel")];
  EXPECT_EQ(wheel.mesh, 1);
  ExpectNearModelVec(wheel.translation, {2, 0, -1}, "wheel translation");
  // A turn about y goes the other way in a mirrored space.
  EXPECT_NEAR(wheel.rotation.y, -std::sqrt(0.5f), 1e-6f);
  // A matrix taken apart places its node as the same translation, rotation and scale do.
  const engine::Mat4 by_matrix = model.nodes[model.FindNode("MarkerMatrix")].Local();
  const engine::Mat4 by_parts = model.nodes[model.FindNode("Marker")].Local();
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_NEAR(by_matrix.m[i], by_parts.m[i], 1e-5f) << i;

  ASSERT_EQ(model.skins.size(), 1u);
  const engine::ModelSkin& rig = model.skins[0];
  EXPECT_EQ(rig.joints, (std::vector<int>{2, 3}));
  EXPECT_EQ(rig.skeleton, 2);
  EXPECT_EQ(model.nodes[model.FindNode("Body")].skin, 0);
  // Row 1 of the last column is the shift in y. The mirror negates z, so this keeps its sign.
  EXPECT_NEAR(rig.inverse_binds[1].at(1, 3), -0.5f, 1e-6f);
  EXPECT_EQ(rig.inverse_binds[0], engine::Mat4::Identity());
}

TEST(ModelReader, AGltfWithItsBufferBesideItReadsAsTheGlbDoes) {
  GlbParts parts = GlbParts::Of(FigureBytes());
  // The uri is what makes the reader ask for the buffer by name instead of taking it from a binary
  // chunk, which bare JSON does not have.
  parts.json["buffers"][0]["uri"] = "figure.bin";
  parts.bin.resize(parts.json["buffers"][0]["byteLength"].get<std::size_t>());  // unpadded
  const std::string text = parts.json.dump();
  const Bytes gltf(text.begin(), text.end());
  const engine::ModelFile from_glb = ReadFigure(FigureBytes());
  const engine::ModelFile from_gltf =
      ReadFigure(gltf, [&](const std::string& uri) -> std::optional<Bytes> {
        if (uri == "figure.bin") return parts.bin;
        return std::nullopt;
      });
  ASSERT_EQ(from_gltf.meshes.size(), from_glb.meshes.size());
  // Exact equality is right here, without a tolerance: both reads convert the same bytes by the
  // same arithmetic.
  EXPECT_EQ(from_gltf.meshes[0].primitives[0].positions,
            from_glb.meshes[0].primitives[0].positions);
  EXPECT_EQ(from_gltf.skins[0].inverse_binds, from_glb.skins[0].inverse_binds);
  EXPECT_EQ(from_gltf.images[0].encoded, from_glb.images[0].encoded);
}

TEST(ModelReader, EachDamagedFileGivesOneErrorNamingTheFileAndTheFault) {
  const Bytes good = FigureBytes();
  const GlbParts figure = GlbParts::Of(good);
  // make builds the damaged bytes when its case runs, and says is a piece of the message that must
  // name the fault.
  struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* says;
  };
  // Each case edits its own copy of the figure, so no damage reaches the next one. The returned
  // function holds the figure by reference and the edit by value: the figure must outlive the
  // table, while the edit passed in may be a temporary.
  auto edited = [&](std::function<void(GlbParts&)> edit) {
    return [&figure, edit] {
      GlbParts p = figure;
      edit(p);
      return p.Glb();
    };
  };
  // Gives the JSON alone, without header or binary chunk, so whatever the buffer holds has to come
  // from outside.
  auto as_gltf = [&](std::function<void(engine::Json&)> edit) {
    return [&figure, edit] {
      engine::Json j = figure.json;
      edit(j);
      const std::string text = j.dump();
      return Bytes(text.begin(), text.end());
    };
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"cut in half", [&] { return Bytes(good.begin(), good.begin() + good.size() / 2); },
       "truncated"},
      {"cut inside the header", [&] { return Bytes(good.begin(), good.begin() + 14); },
       "truncated"},
      {"a header giving a length shorter than itself",
       [&] {
         Bytes b = good;
         // The header's total length is at byte 8. Zero is less than the 12 bytes of the header
         // itself.
         std::memset(&b[8], 0, 4);
         return b;
       },
       "fewer than its header"},
      {"not a model at all",
       [] {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
       },
       "not valid glTF JSON"},
      {"an accessor longer than its view",
       edited([](GlbParts& p) { p.json["accessors"][p.Attribute("POSITION")]["count"] = 400; }),
       "run past the end of its buffer view"},
      {"an attribute naming a missing accessor", edited([](GlbParts& p) {
         p.json["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 99;
       }),
       "accessor"},
      {"a view past its buffer",
       edited([](GlbParts& p) { p.json["bufferViews"][0]["byteLength"] = 100000; }),
       "buffer view 0 (100000 bytes from byte 0) runs past the end of buffer 0"},
      {"an image's view past its buffer", edited([](GlbParts& p) {
         p.json["bufferViews"][p.json["images"][0]["bufferView"].get<std::size_t>()]["byteOffset"] =
             4000;
       }),
       "runs past the end of buffer 0"},
      {"a view naming no buffer",
       edited([](GlbParts& p) { p.json["bufferViews"][1]["buffer"] = 3; }),
       "buffer view 1 names no buffer"},
      {"an index past the vertices", edited([](GlbParts& p) {
         // Element 2 of the index accessor, at two bytes an index. Writing the low byte is enough
         // to turn it into 7, because the high byte of such a small index is zero.
         const std::size_t at =
             p.At(p.json["meshes"][0]["primitives"][0]["indices"].get<int>(), 2, 2);
         p.bin[at] = 7;
       }),
       "index 2 is 7, past its 4 vertices"},
      {"a NaN position", edited([&](GlbParts& p) {
         // Vertex 1 starts 12 bytes into the positions, and 4 more lead to its y. One bad
         // component must be enough to refuse the vertex.
         std::memcpy(&p.bin[p.At(p.Attribute("POSITION"), 1, 12) + 4], &nan, 4);
       }),
       "POSITION 1 is not a finite number"},
      {"a joint outside the skin",
       edited([](GlbParts& p) { p.bin[p.At(p.Attribute("JOINTS_0"), 2, 4)] = 5; }),
       "names joint 5, but skin 0 (\"Rig\") has 2"},
      {"a skin joint naming no node",
       edited([](GlbParts& p) { p.json["skins"][0]["joints"][1] = 40; }), "joint node 40"},
      {"too few inverse bind matrices", edited([](GlbParts& p) {
         // The count is lowered and the data left alone, so the accessor itself stays valid and
         // only its mismatch with the skin's two joints can be reported.
         p.json["accessors"][p.json["skins"][0]["inverseBindMatrices"].get<int>()]["count"] = 1;
       }),
       "inverse bind matrices: 1 for 2 joints"},
      {"a node showing a missing mesh", edited([](GlbParts& p) { p.json["nodes"][4]["mesh"] = 9; }),
       "shows mesh 9"},
      {"a node tree with a cycle",
       edited([](GlbParts& p) { p.json["nodes"][3]["children"] = {0}; }), "must be a tree"},
      {"a missing buffer", as_gltf([](engine::Json& j) { j["buffers"][0]["uri"] = "figure.bin"; }),
       "figure.bin"},
      {"a missing image", edited([](GlbParts& p) {
         // Replaces the whole entry, so its bufferView goes as well and the image can come only
         // from a file that nobody supplies here.
         p.json["images"][0] = {{"uri", "skin.png"}};
       }),
       "image 0 (\"skin.png\") is missing"},
      {"JSON nested too deep", edited([](GlbParts& p) {
         // Json::array is spelled out so that each pass adds a level; a single value in plain
         // braces may be taken as a copy of it. The nesting sits in extras, which glTF leaves to
         // applications, so depth is the one thing wrong.
         engine::Json deep = 1;
         for (int i = 0; i < 600; ++i)
           deep = engine::Json::array({deep});
         p.json["asset"]["extras"] = deep;
       }),
       "deep"},
      {"compressed meshes", edited([](GlbParts& p) {
         p.json["extensionsUsed"] = {"EXT_meshopt_compression"};
         p.json["extensionsRequired"] = {"EXT_meshopt_compression"};
       }),
       "uses EXT_meshopt_compression, which the engine's model reader cannot read"},
      {"quantised attributes",
       edited([](GlbParts& p) { p.json["extensionsUsed"] = {"KHR_mesh_quantization"}; }),
       "uses KHR_mesh_quantization"},
      {"another compression",
       edited([](GlbParts& p) { p.json["extensionsRequired"] = {"KHR_draco_mesh_compression"}; }),
       "uses KHR_draco_mesh_compression"},
      {"an unknown required extension",
       edited([](GlbParts& p) { p.json["extensionsRequired"] = {"EXT_something_new"}; }),
       "requires the extension EXT_something_new"},
      {"quantised positions without the extension", edited([](GlbParts& p) {
         // Touches the accessor and no extension list, so the fault has to be found by the check
         // of the attribute's format, not by the one for extensions.
         p.json["accessors"][p.Attribute("POSITION")]["componentType"] = 5123;
       }),
       "POSITION has a component type or element size the reader does not take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.make();
    try {
      // Must throw an AssetError: returning reaches ADD_FAILURE, and an exception of another type
      // leaves the loop and fails the test.
      ReadFigure(bytes);
      ADD_FAILURE() << "read without an error";
    } catch (const engine::AssetError& e) {
      const std::string what = e.what();
      // rfind with position 0 can match at the start alone, so this tests for a prefix.
      EXPECT_EQ(what.rfind("models/figure.glb: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

TEST(ModelReader, FlattensTheSceneOrOneNodeWithSkinnedMeshesInTheirBindPose) {
  const engine::ModelFile model = ReadFigure(FigureBytes());
  const engine::Mesh all = engine::FlattenModel(model, "");
  // Four vertices of the body and then three of the wheel, so index 5 below is the wheel's vertex
  // 1. The triangles add up in the same way, two and one.
  ASSERT_EQ(all.vertices.size(), 7u);
  EXPECT_EQ(all.triangle_count(), 3u);
  // The skinned quad stands where it was bound (the knee's inverse bind undoes its place).
  ExpectNearModelVec(all.vertices[2], {0.5f, 1, -0.25f}, "skinned vertex 2");
  // Its colour is its vertex colour times its material's.
  EXPECT_EQ(all.colors[0], (engine::Color{0.5f, 0.25f, 0.25f, 1}));
  // The wheel's corner (0.2, 0, 0), turned 90 degrees about y and moved by (2, 0, 1) in the
  // file, is (2, 0, 0.8) there and so (2, 0, -0.8) here.
  ExpectNearModelVec(all.vertices[5], {2, 0, -0.8f}, "wheel vertex 1");

  // A named node is flattened in its own space: the corner that stood at (2, 0, -0.8) in the scene
  // is back at (0.2, 0, 0), without the node's turn and move.
  const engine::Mesh wheel = engine::FlattenModel(model, "Wheel");
  ASSERT_EQ(wheel.vertices.size(), 3u);
  ExpectNearModelVec(wheel.vertices[1], {0.2f, 0, 0}, "wheel at its own origin");
  EXPECT_EQ(wheel.colors[0], (engine::Color{0.1f, 0.1f, 0.1f, 1}));
  try {
    engine::FlattenModel(model, "Nope");
    ADD_FAILURE() << "no error for a missing node";
  } catch (const engine::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("models/figure.glb: no node is named \"Nope\""),
              std::string::npos)
        << e.what();
  }
}

// Gives each test a fresh asset folder with an intact model and one cut in half, a runtime that
// reads from it, and the errors logged since its start.
class ModelFileAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::TempPath("model_files");
    // A run that was broken off may have left the folder behind, and copy_file fails if its target
    // exists.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "models");
    std::filesystem::copy_file(std::string(IRONSINK_TEST_DATA) + "/models/figure.glb",
                               dir_ / "models/figure.glb");
    const Bytes good = FigureBytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runtime can look at it.
    std::ofstream(dir_ / "models/cut.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<long>(good.size() / 2));
    runtime_ = std::make_unique<engine::Runtime>(engine::ProjectSettings(), dir_.string(), nullptr);
    runtime_->log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::kError) errors_.push_back(line);
    });
  }
  void TearDown() override {
    // The log sink writes to errors_, which is declared after runtime_ and so would be destroyed
    // before it. Resetting the runtime here keeps the list alive through its teardown, and also
    // ends it before its folder is removed.
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::vector<std::string> errors_;
};

TEST_F(ModelFileAssets, AModelNamedByPathIsReadOnFirstUseAndOneNodeCanBeNamed) {
  auto whole = runtime_->assets().Load<engine::Model>("models/figure.glb");
  // The part after # names a node. This handle has its own loaded state and mesh, apart from those
  // of the whole file.
  auto wheel = runtime_->assets().Load<engine::Model>("models/figure.glb#Wheel");
  EXPECT_FALSE(whole->loaded());
  EXPECT_FALSE(wheel->loaded());
  ASSERT_TRUE(whole->mesh());
  EXPECT_TRUE(whole->loaded());
  EXPECT_EQ(whole->mesh()->vertices.size(), 7u);
  EXPECT_EQ(wheel->mesh()->vertices.size(), 3u);
  ExpectNearModelVec(wheel->bounds_max(), {0.2f, 0.2f, 0}, "the wheel's box");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ModelFileAssets, ADamagedFileLoadsAsContentAndLogsOneErrorWhenFirstDrawn) {
  // Found, not read: content naming it loads as a run without pictures needs.
  auto cut = runtime_->assets().Load<engine::Model>("models/cut.glb");
  // This file is intact and the node name is looked up only when the mesh is asked for, so loading
  // it succeeds too.
  auto nameless = runtime_->assets().Load<engine::Model>("models/figure.glb#Nope");
  EXPECT_FALSE(cut->loaded());
  EXPECT_TRUE(errors_.empty());
  // A failed read still gives a mesh to draw, an empty one, so callers get no null pointer.
  EXPECT_TRUE(cut->mesh()->empty());
  EXPECT_TRUE(nameless->mesh()->empty());
  cut->mesh();  // asked again: no second error
  // One error for each of the two models, in the order their meshes were first asked for.
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[0].rfind("model: models/cut.glb: ", 0), 0u) << errors_[0];
  EXPECT_NE(errors_[1].find("no node is named \"Nope\""), std::string::npos) << errors_[1];
  // "model: " is 7 characters long, so load_error() is the logged line without that prefix.
  EXPECT_EQ(cut->load_error(), errors_[0].substr(7));

  // These two are refused by Load itself: a file that does not exist, and a # with no node name
  // after it. Neither waits for the first drawing as a damaged file does.
  for (const char* missing : {"models/none.glb", "models/figure.glb#"}) {
    SCOPED_TRACE(missing);
    EXPECT_THROW(runtime_->assets().Load<engine::Model>(missing), engine::AssetError);
  }
}

}  // namespace
