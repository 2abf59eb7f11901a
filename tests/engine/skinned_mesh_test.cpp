// Skinned meshes: the renderer's joints found by name under the character's root and posed
// from their nodes, a joint with no node (one error naming the file and the joint, nothing
// shown), and every committed skinned model against the templates and clips that move it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/project_settings.h"
#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/skinned_model.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "tests/support/game_project.h"

namespace {

// Two joints a unit apart, a vertex bound to each (the second one above the first).
engine::SkinnedMesh TwoJointFigure() {
  engine::SkinnedMesh m;
  m.mesh.vertices = {{0, 0.5f, 0}, {0, 1.5f, 0}, {1, 1.5f, 0}};
  m.mesh.SetTriangles({0, 1, 2});
  m.joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  m.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  m.joint_names = {"hip", "chest"};
  m.inverse_binds = {engine::Mat4::Identity(), engine::Mat4::Translation({0, -1, 0})};
  m.joint_boxes.resize(2);
  m.joint_boxes[0].Include({0, 0.5f, 0});
  m.joint_boxes[1].Include({0, 1.5f, 0});
  m.joint_boxes[1].Include({1, 1.5f, 0});
  return m;
}

class SkinnedRenderer : public ::testing::Test {
 protected:
  SkinnedRenderer() : runtime_(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::kError) errors_.push_back(line);
    });
    root_ = runtime_.scene().CreateNode("Hero");
    root_->SetPosition({10, 0, 0});
    hip_ = root_->CreateChild("Rig")->CreateChild("hip");
    chest_ = hip_->CreateChild("chest");
    chest_->SetLocalPosition({0, 1, 0});
    renderer_ = root_->CreateChild("Body")->AddComponent<engine::SkinnedMeshRenderer>();
  }
  void Give(engine::SkinnedMesh mesh) {
    renderer_->model_ =
        std::make_shared<engine::SkinnedModel>("models/figure.glb#Body", std::move(mesh));
  }

  engine::Runtime runtime_;
  std::vector<std::string> errors_;
  engine::Node *root_, *hip_, *chest_;
  engine::SkinnedMeshRenderer* renderer_;
};

TEST_F(SkinnedRenderer, JointsFollowTheirNodesAndAGrownBoneSwellsItsVertices) {
  Give(TwoJointFigure());
  std::vector<float> rows;
  ASSERT_NE(renderer_->Pose(rows), nullptr);
  ASSERT_EQ(rows.size(), 2u * engine::SkinnedMeshRenderer::kFloatsPerJoint);
  ASSERT_EQ(renderer_->joint_nodes(), (std::vector<engine::Node*>{hip_, chest_}));
  // As bound: the figure stands where the character stands.
  engine::Bounds box = renderer_->WorldBox();
  EXPECT_NEAR(box.min.x, 10, 1e-5);
  EXPECT_NEAR(box.max.x, 11, 1e-5);
  EXPECT_NEAR(box.max.y, 1.5f, 1e-5);
  // The chest bone grown twice as large and lifted: its vertices follow, the hip's stay.
  chest_->SetLocalScale({2, 2, 2});
  chest_->SetLocalPosition({0, 2, 0});
  box = renderer_->WorldBox();
  EXPECT_NEAR(box.min.y, 0.5f, 1e-5) << "the hip's vertex";
  EXPECT_NEAR(box.max.y, 3.0f, 1e-5) << "0.5 above the chest, twice as far";
  EXPECT_NEAR(box.max.x, 12, 1e-5);
  // The rows are the joint's world transform times its inverse bind: x, y, z rows.
  renderer_->Pose(rows);
  const float* chest = rows.data() + engine::SkinnedMeshRenderer::kFloatsPerJoint;
  EXPECT_NEAR(chest[0], 2, 1e-5);
  EXPECT_NEAR(chest[3], 10, 1e-5);
  EXPECT_NEAR(chest[5], 2, 1e-5);
  EXPECT_NEAR(chest[7], 2 - 2, 1e-5) << "y: 2 up, less twice the bind's 1";
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SkinnedRenderer, AJointWithNoNodeIsOneErrorNamingTheFileAndTheJointAndShowsNothing) {
  engine::SkinnedMesh mesh = TwoJointFigure();
  mesh.joint_names[1] = "spine_99";
  Give(std::move(mesh));
  std::vector<float> rows;
  EXPECT_EQ(renderer_->Pose(rows), nullptr);
  EXPECT_EQ(renderer_->Pose(rows), nullptr);
  EXPECT_TRUE(renderer_->WorldBox().empty());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("models/figure.glb#Body"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("\"spine_99\""), std::string::npos) << errors_[0];
}

TEST_F(SkinnedRenderer, AModelFileThatCannotBeReadIsOneErrorAndNoCrash) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skinned_mesh_test";
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "cut.glb").string();
  {
    std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/models/characters/hero.glb",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::ofstream(bad, std::ios::binary).write(bytes.data(), 900);
  }
  renderer_->model_ = std::make_shared<engine::SkinnedModel>(
      "models/cut.glb#Body",
      [bad] {
        return engine::ExtractSkinnedMesh(engine::ReadModelFileAt(bad, "models/cut.glb"), "Body");
      },
      runtime_.log());
  std::vector<float> rows;
  EXPECT_EQ(renderer_->Pose(rows), nullptr);
  EXPECT_EQ(renderer_->Pose(rows), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("models/cut.glb"), std::string::npos) << errors_[0];
  std::filesystem::remove_all(dir);
}

// The hero as the game makes him, run without a renderer: his model files stay unread until
// something draws or measures him.
TEST(GameSkinnedModels, AHeroNobodyDrawsReadsNoModelFile) {
  engine::Runtime runtime(test_support::GameProject(), IRONSINK_SOURCE_ASSETS, nullptr);
  runtime.log().SetConsole(false);
  auto hero = runtime.assets().Load<engine::ObjectTemplate>("templates/character/player");
  engine::Node* root = hero->Instantiate(runtime.scene(), nullptr);
  for (int i = 0; i < 30; ++i)
    runtime.RunFrame(1.0f / 60);
  std::vector<engine::SkinnedMeshRenderer*> skins;
  root->GetAllInChildren(skins);
  ASSERT_EQ(skins.size(), 2u);
  for (engine::SkinnedMeshRenderer* s : skins)
    EXPECT_FALSE(s->model_->loaded()) << s->model_->name();
  EXPECT_FALSE(skins[0]->WorldBox().empty());
  EXPECT_TRUE(skins[0]->model_->loaded());
}

// Every component of a template node, with the node's path of names from the template's top.
void CollectComponents(const engine::Json& node, std::vector<const engine::Json*>& out,
                       std::set<std::string>& names) {
  names.insert(node.value("name", ""));
  if (node.contains("components"))
    for (const engine::Json& c : node["components"])
      out.push_back(&c);
  if (node.contains("children"))
    for (const engine::Json& child : node["children"])
      CollectComponents(child, out, names);
}

// Every template with a skinned renderer: its model loads, has no more joints than a skin may,
// every joint is a node of the template, and every node its clips animate is a joint.
TEST(GameSkinnedModels, EveryModelLoadsAndHasTheJointsItsTemplatesAndClipsName) {
  const std::filesystem::path assets = IRONSINK_SOURCE_ASSETS;
  int skinned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "templates")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const engine::Json j = engine::Json::parse(in);
    if (!j.contains("node")) continue;
    std::vector<const engine::Json*> components;
    std::set<std::string> names;
    CollectComponents(j["node"], components, names);
    std::set<std::string> animated;
    const bool has_skin =
        std::any_of(components.begin(), components.end(),
                    [](const engine::Json* c) { return (*c)["type"] == "SkinnedMeshRenderer"; });
    for (const engine::Json* c : components) {
      if (!has_skin || (*c)["type"] != "Animator") continue;
      std::ifstream clips(assets / ((*c)["controller"].get<std::string>() + ".json"));
      const engine::Json a = engine::Json::parse(clips);
      for (const auto& clip : a["clips"].items())
        for (const engine::Json& track : clip.value()["tracks"]) {
          const std::string path = track["path"];
          animated.insert(path.substr(path.rfind('/') + 1));
        }
    }
    for (const engine::Json* c : components) {
      if ((*c)["type"] != "SkinnedMeshRenderer") continue;
      ++skinned;
      const std::string model = (*c)["model"];
      SCOPED_TRACE(entry.path().string() + ": " + model);
      const std::size_t hash = model.find('#');
      const std::string file = model.substr(0, hash);
      engine::SkinnedMesh mesh;
      ASSERT_NO_THROW(mesh = engine::ExtractSkinnedMesh(
                          engine::ReadModelFileAt(assets / file, file),
                          hash == std::string::npos ? "" : model.substr(hash + 1)));
      EXPECT_FALSE(mesh.mesh.empty());
      EXPECT_LE(mesh.joint_names.size(),
                static_cast<std::size_t>(engine::SkinnedMeshRenderer::kMaxJoints));
      const std::set<std::string> joints(mesh.joint_names.begin(), mesh.joint_names.end());
      for (const std::string& joint : mesh.joint_names)
        EXPECT_TRUE(names.count(joint)) << "the joint \"" << joint << "\" is no node";
      for (const std::string& node : animated)
        EXPECT_TRUE(joints.count(node)) << "the clips move \"" << node << "\", no joint";
    }
  }
  EXPECT_GE(skinned, 2) << "the hero's suit and skin";
}

// Every committed model file of the characters loads, with something to show.
TEST(GameSkinnedModels, EveryCharacterModelFileLoads) {
  const std::filesystem::path dir =
      std::filesystem::path(IRONSINK_SOURCE_ASSETS) / "models" / "characters";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".glb") continue;
    ++files;
    const std::string name = "models/characters/" + entry.path().filename().string();
    SCOPED_TRACE(name);
    engine::ModelFile file;
    ASSERT_NO_THROW(file = engine::ReadModelFileAt(entry.path(), name));
    EXPECT_FALSE(engine::FlattenModel(file, "").empty());
  }
  EXPECT_GE(files, 6) << "the hero and five bosses";
}

}  // namespace
