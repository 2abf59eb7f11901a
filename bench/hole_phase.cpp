// One physics step of the eighth stage's hole phase (its piles lie out from the start, so the
// hole's circle there is clear of them; the first stage's heap lies all round it), from the
// game's own content: the stage controller
// steps the hole, which is dragged round a small circle in the middle of the stage, clear of
// the objects around it, so the holed ground is rebuilt in every step; every object of the
// stage is in the world, settled.
//   BM_HolePhaseStep         the whole frame; the budget is 5% of the 20 ms step (1 ms)
//   BM_HoledGroundRebuild/0  the holed ground's rebuild (the hole's collider updater) timed
//                            inside that frame, as a share of it (share; the goal is at most
//                            0.10), while no body touches the hole's rim
//   BM_HoledGroundRebuild/1  the same with four plates lying across the hole's rim (the
//                            objects they would land on taken out), so that bodies rest on the
//                            rim as it passes under them (the goal is at most 0.30)
// Run with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true and read the
// medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "hole/hole_collider_updater.h"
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
  HoleColliderUpdater* updater = nullptr;
  engine::Node* hole = nullptr;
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
    stage->CreateStage(kStage);
    engine::Node* holed_node = root->Find("Size/Center/Rot/Stage/Holes/HoledGround");
    holed = holed_node->Get<engine::MeshCollider>();
    updater = holed_node->Get<HoleColliderUpdater>();
    hole = root->Find("Size/Center/Rot/Stage/Holes/HoleParent");
    objects = s.Resolve(stage->stage)->Find("FallObjects" + std::to_string(kStage));
    for (int i = 0; i < 100; ++i)
      runtime.RunFrame(0.02f);  // the objects settle
    runtime.input().FeedPointerDown({540, 900});
    runtime.RunFrame(0.02f);
    // The hole goes at its speed whichever way the finger points, a side of the circle a step:
    // two steps out from the middle of the stage put the circle's centre there, clear of the
    // objects around it.
    for (int i = 0; i < 2; ++i)
      Point(kTurn * 255 / 360);
  }

  static constexpr int kStage = 7;
  static constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  static constexpr int kStepsPerTurn = 12;

  // One frame of one physics step with the finger at angle `a` around where it went down.
  void Point(float a) {
    runtime.input().FeedPointerMove({540 + 60 * std::cos(a), 900 + 60 * std::sin(a)});
    runtime.RunFrame(0.02f);
  }
  // One frame of one physics step with the finger a step further round its circle.
  void Step(int i) { Point(kTurn * static_cast<float>(i % kStepsPerTurn) / kStepsPerTurn); }
};

// The monotonic clock, which is read without a system call: the thread's processor time costs
// one, a large part of the few microseconds the rebuild takes. Run pinned.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs the hole's collider updater in its place (the updater itself disabled) with a clock
// around it. It joins the physics steps after the game's handlers, which only moves the
// rebuild after the stage controller's step in the same physics step.
class TimedRebuild : public engine::Component {
 public:
  HoleColliderUpdater* updater = nullptr;
  double seconds = 0;
  void HandlePhysicsStep() {
    double t0 = Now();
    updater->HandlePhysicsStep();
    seconds += Now() - t0;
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

void BM_HoledGroundRebuild(benchmark::State& state) {
  const bool plates_on_rim = state.range(0) != 0;
  HoleStage h;
  std::size_t objects = h.objects->child_count();
  engine::Scene& s = h.runtime.scene();
  // The circle the hole goes round, from one turn of the finger.
  engine::Vec3 lo = h.hole->position(), hi = lo;
  for (int i = 0; i < HoleStage::kStepsPerTurn; ++i) {
    h.Step(i);
    engine::Vec3 p = h.hole->position();
    lo = {std::min(lo.x, p.x), lo.y, std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), hi.y, std::max(hi.z, p.z)};
  }
  std::vector<engine::RigidBody*> plates;
  if (plates_on_rim) {
    const engine::Vec3 mid = (lo + hi) * 0.5f;
    const float hole_radius = 0.5f * h.hole->local_scale().x;
    // The stage's objects the plates would land on are taken out first.
    for (std::size_t k = 0; k < h.objects->child_count(); ++k) {
      engine::Node* o = h.objects->child(k);
      engine::Vec3 d = o->position() - mid;
      if (std::hypot(d.x, d.z) < hole_radius + 1.4f) o->SetActive(false);
    }
    const int fall_layer = h.runtime.project().LayerByName("FallObject");
    for (int k = 0; k < 4; ++k) {
      float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / 4;
      engine::Node* n = s.CreateNode("Plate");
      n->set_layer(fall_layer);
      // Its middle a little outside the rim's farthest reach: over the ground all the time,
      // with the rim passing under it.
      const float out = hole_radius + 0.3f;
      n->SetPosition({mid.x + out * std::cos(a), 0.15f, mid.z + out * std::sin(a)});
      plates.push_back(n->AddComponent<engine::RigidBody>());
      n->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 0.3f, 1.6f});
    }
    for (int i = 0; i < 100; ++i)
      h.Step(i);  // the plates settle on the ground and on the rim
  }
  auto* timer = s.CreateNode("RebuildTimer")->AddComponent<TimedRebuild>();
  timer->updater = h.updater;
  h.updater->SetEnabled(false);
  h.Step(0);  // the timer joins the physics steps
  timer->seconds = 0;
  auto& world = h.runtime.System<engine::PhysicsWorld>();
  double frames = 0;
  std::int64_t on_holed_ground = 0;
  int i = 0;
  std::int64_t rebuilds = 0;
  for (auto _ : state) {
    const engine::Mesh* before = h.holed->shared_mesh().get();
    double t0 = Now();
    h.Step(i++);
    frames += Now() - t0;
    rebuilds += h.holed->shared_mesh().get() != before;
    for (engine::RigidBody* p : plates)
      on_holed_ground += !world.IsCollisionIgnored(*p->node().Get<engine::BoxCollider>(), *h.holed);
  }
  if (h.objects->child_count() != objects || !h.stage->falled_.empty())
    state.SkipWithError("an object left the stage during the run");
  for (engine::RigidBody* p : plates)
    if (p->node().position().y < 0) state.SkipWithError("a plate fell into the hole");
  if (plates_on_rim && on_holed_ground == 0)
    state.SkipWithError("no plate ever stood on the holed ground");
  const auto n = static_cast<double>(state.iterations());
  state.counters["rebuilt_share"] = static_cast<double>(rebuilds) / n;
  state.counters["frame_us"] = frames / n * 1e6;
  state.counters["rebuild_us"] = timer->seconds / n * 1e6;
  state.counters["share"] = timer->seconds / frames;
  state.counters["plates_on_holed_ground"] = static_cast<double>(on_holed_ground) / n;
}
BENCHMARK(BM_HoledGroundRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
