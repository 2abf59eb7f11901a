// One physics step of stage 0's hole phase, from the game's own content: the stage controller
// steps the hole, which is dragged in a circle, so the holed ground is rebuilt in every step;
// every object of the stage is in the world. The budget is 5% of the 20 ms step (1 ms).
// Run with --benchmark_repetitions=5 and read the median.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "hole/hole_controller.h"
#include "stage/stage_controller.h"

namespace {

engine::ProjectSettings GameProject() {
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/project.json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::ProjectSettings::Parse(text.str(), "project.json");
}

engine::Node* Ui(const std::string& name, engine::Node* parent) {
  engine::Node* n = parent->CreateChild(name);
  n->AddComponent<engine::UiRect>();
  return n;
}

engine::Node* Rig(engine::Scene& s, const std::string& name) {
  engine::Node* rig = s.CreateNode(name);
  engine::Node* rot = rig->CreateChild("Center")->CreateChild("Rot");
  engine::Node* cam = rot->CreateChild("Zoom")->CreateChild("MainCamera");
  cam->set_tag("MainCamera");
  cam->AddComponent<engine::Camera>();
  return rig;
}

// The stage controller with the rigs and UI roots a stage view gives it.
struct HoleStage {
  engine::Runtime runtime{GameProject(), IRONSINK_SOURCE_ASSETS, nullptr};
  StageController* stage = nullptr;
  engine::MeshCollider* holed = nullptr;
  engine::Node* objects = nullptr;

  HoleStage() {
    runtime.log().SetConsole(false);
    engine::Scene& s = runtime.scene();
    engine::Node* hole_rig = Rig(s, "HoleCamera");
    engine::Node* battle_rig = Rig(s, "BattleCamera");
    engine::Node* canvas = s.CreateNode("UI");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::UiRect>();
    engine::Node* hole_ui = Ui("Hole", canvas);
    Ui("AddWeight", hole_ui);
    Ui("SizeUp", hole_ui);
    Ui("TimeUp", hole_ui)->SetActive(false);
    engine::Node* battle_ui = Ui("Battle", canvas);
    for (const char* n : {"BattleStart", "TMP_Context", "TapContext", "Victory", "Lose"})
      Ui(n, battle_ui);
    Ui("TMP_Pound", Ui("Size", Ui("Pound", battle_ui)))->AddComponent<engine::TextLabel>();
    engine::Node* gauge = Ui("GaugeHP", Ui("BossHp", battle_ui));
    gauge->AddComponent<engine::Image>();
    Ui("TMP_HP", gauge)->AddComponent<engine::TextLabel>();
    Ui("TimeGauge", Ui("Size", Ui("Timer", battle_ui)))->AddComponent<engine::Image>();

    runtime.settings().SetFloat("Time", 100000);  // the countdown never ends here
    engine::Node* root = runtime.assets()
                             .Load<engine::ObjectTemplate>("templates/game/stage_controller")
                             ->Instantiate(s);
    stage = root->Get<StageController>();
    stage->SetCamera(hole_rig, battle_rig);
    stage->SetGameUI(hole_ui, battle_ui);
    stage->CreateStage(0);
    holed = root->Find("Size/Center/Rot/Stage/Holes/HoledGround")->Get<engine::MeshCollider>();
    objects = s.Resolve(stage->stage)->Find("FallObjects0");
    for (int i = 0; i < 100; ++i)
      runtime.RunFrame(0.02f);  // the objects settle
    runtime.input().FeedPointerDown({540, 900});
    runtime.RunFrame(0.02f);
  }

  // One frame of one physics step with the finger a turn further round its circle.
  void Step(int i) {
    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i % 50) / 50;
    runtime.input().FeedPointerMove({540 + 60 * std::cos(a), 900 + 60 * std::sin(a)});
    runtime.RunFrame(0.02f);
  }
};

void BM_HolePhaseStep(benchmark::State& state) {
  HoleStage h;
  std::size_t objects = h.objects->child_count();
  int i = 0;
  std::int64_t rebuilds = 0;
  for (auto _ : state) {
    const engine::Mesh* before = h.holed->shared_mesh().get();
    h.Step(i++);
    rebuilds += h.holed->shared_mesh().get() != before;
  }
  if (h.objects->child_count() != objects || !h.stage->falled_.empty())
    state.SkipWithError("an object left the stage during the run");
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["rebuilt_share"] =
      static_cast<double>(rebuilds) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HolePhaseStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
