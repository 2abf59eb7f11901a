// Reading the characters' model files as a drawn run does on their first draw: the hero's two
// skinned meshes and every boss's body and weapon. Then the main thread's joint update of the
// battle's two bodies: the hero's two skinned meshes
// (suit and skin, one skeleton) posed from the game's own character template and model file,
// with the animator moving the bones each frame, as a frame of the battle runs it. The boss
// is a rigid model and has no joints to update. Run with --benchmark_repetitions=N for the
// median; the budget is 0.05 ms a frame.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/project_settings.h"
#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/loop/runtime.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"

namespace {

engine::ProjectSettings PoseBenchProject() {
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/project.json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::ProjectSettings::Parse(text.str(), "project.json");
}

// `change_scene`: a node is made and destroyed before every frame's update, as the battle's
// popups do, so the joints are found by name again each time.
void HeroJointUpdate(benchmark::State& state, bool change_scene) {
  engine::Runtime runtime(PoseBenchProject(), IRONSINK_SOURCE_ASSETS, nullptr);
  runtime.log().SetConsole(false);
  auto hero = runtime.assets().Load<engine::ObjectTemplate>("templates/character/player");
  engine::Node* root = hero->Instantiate(runtime.scene(), nullptr);
  std::vector<engine::SkinnedMeshRenderer*> skins;
  root->GetAllInChildren(skins);
  if (skins.size() != 2) state.SkipWithError("the hero has not two skinned meshes");
  engine::Node* clavicle =
      root->Find("Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_r");
  std::vector<float> rows;
  for (engine::SkinnedMeshRenderer* s : skins)
    if (!s->Pose(rows)) state.SkipWithError("the hero's model did not load");
  float t = 0;
  for (auto _ : state) {
    // What the clips do between two frames: the bones move, the world transforms go stale.
    t += 0.016f;
    if (change_scene) runtime.scene().Destroy(runtime.scene().CreateNode("Popup"));
    clavicle->SetLocalPosition({0.3f, 0.25f + 0.1f * (t - static_cast<int>(t)), 0});
    for (engine::SkinnedMeshRenderer* s : skins) {
      benchmark::DoNotOptimize(s->Pose(rows));
      benchmark::DoNotOptimize(rows.data());
    }
  }
}
void BM_HeroJointUpdate(benchmark::State& state) {
  HeroJointUpdate(state, false);
}
BENCHMARK(BM_HeroJointUpdate);

void BM_HeroJointUpdateAfterSceneChange(benchmark::State& state) {
  HeroJointUpdate(state, true);
}
BENCHMARK(BM_HeroJointUpdateAfterSceneChange);

void BM_CharacterModelsLoad(benchmark::State& state) {
  const std::string dir = std::string(IRONSINK_SOURCE_ASSETS) + "/models/characters/";
  const char* bosses[] = {"boss_ogre", "boss_golem", "boss_robot", "boss_beast", "boss_knight"};
  for (auto _ : state) {
    for (const char* node : {"Body", "Skin"})
      benchmark::DoNotOptimize(
          engine::ExtractSkinnedMesh(engine::ReadModelFileAt(dir + "hero.glb", "hero.glb"), node));
    for (const char* boss : bosses)
      for (const char* node : {"Body", "Weapon"})
        benchmark::DoNotOptimize(
            engine::FlattenModel(engine::ReadModelFileAt(dir + boss + ".glb", boss), node));
  }
}
BENCHMARK(BM_CharacterModelsLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
