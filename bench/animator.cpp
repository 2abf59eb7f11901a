// Animator updates for a crowd: 50 characters of 20 bones each, every bone rotating through
// five keys of a looping clip (the hips also move), with two events a pass. One iteration is
// one frame's animation step at 60 frames a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

namespace {

// Receives the clip's events: they name their method as text, and Describe registers Step under
// that same name.
class Footstep : public engine::Component {
 public:
  int steps = 0;
  void Step() { ++steps; }
  static void Describe(engine::ClassBuilder<Footstep>& c) { c.Method("Step", &Footstep::Step); }
};

// Bone paths below the character, parents before children: 20 bones.
std::vector<std::string> BonePaths() {
  // The count is 1 pelvis, 3 spine, neck and head, 4 for each arm and 3 for each leg: 1 + 3 + 2 +
  // 8 + 6 = 20.
  std::vector<std::string> paths;
  std::string spine = "pelvis";
  paths.push_back(spine);
  // Each push also lengthens spine itself, so it ends at spine_03, where the neck and both
  // clavicles attach.
  for (const char* s : {"spine_01", "spine_02", "spine_03"})
    paths.push_back(spine += std::string("/") + s);
  paths.push_back(spine + "/neck");
  paths.push_back(spine + "/neck/head");
  for (const char* side : {"l", "r"}) {
    std::string arm = spine + "/clavicle_" + side;
    paths.push_back(arm);
    for (const char* b : {"upperarm_", "lowerarm_", "hand_"})
      paths.push_back(arm += "/" + std::string(b) + side);
  }
  for (const char* side : {"l", "r"}) {
    std::string leg = "pelvis/thigh_" + std::string(side);
    paths.push_back(leg);
    for (const char* b : {"calf_", "foot_"})
      paths.push_back(leg += "/" + std::string(b) + side);
  }
  return paths;
}

// Builds the controller as JSON, with one track per bone in a single one-second clip.
engine::Json Controller(const std::vector<std::string>& bones) {
  engine::Json tracks = engine::Json::array();
  for (std::size_t i = 0; i < bones.size(); ++i) {
    engine::Json keys = engine::Json::array();
    // Keys fall at 0, 0.25, 0.5, 0.75 and 1 s. Bone 3 gets -7, 13, -7, 13, -7: the last key equals
    // the first, so the loop closes without a jump, and the index gives every bone different
    // values.
    for (int k = 0; k < 5; ++k)
      keys.push_back({k * 0.25, {0, 0, (k % 2 ? 10.0 : -10.0) + static_cast<double>(i)}});
    engine::Json track = {{"path", bones[i]}, {"rotation", keys}};
    // Bone 0 is the pelvis, which BonePaths puts first.
    if (i == 0) track["position"] = {{0, {0, 1, 0}}, {0.5, {0, 1.05, 0}}, {1, {0, 1, 0}}};
    tracks.push_back(track);
  }
  engine::Json walk = {
      {"length", 1},
      {"loop", true},
      {"tracks", tracks},
      {"events", {{{"time", 0.25}, {"method", "Step"}}, {{"time", 0.75}, {"method", "Step"}}}}};
  // Nothing in this benchmark fires Run, so it never asks for the transition from Walk to itself.
  return {
      {"parameters", {{{"name", "Run"}, {"type", "trigger"}}}},
      {"clips", {{"Walk", walk}}},
      {"layers",
       {{{"states",
          {{{"name", "Walk"},
            {"clip", "Walk"},
            {"transitions", {{{"to", "Walk"}, {"conditions", {{{"parameter", "Run"}}}}}}}}}}}}}};
}

void BM_AnimatorCrowd(benchmark::State& state) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr);
  runtime.log().SetConsole(false);
  std::vector<std::string> bones = BonePaths();
  // Parsed once, then given to every animator, so the JSON work stays out of the timed loop.
  auto controller = engine::AnimatorController::FromJson(Controller(bones), "bench.json", nullptr);
  const int characters = static_cast<int>(state.range(0));
  for (int c = 0; c < characters; ++c) {
    engine::Node* character = runtime.scene().CreateNode("Character" + std::to_string(c));
    for (const std::string& path : bones) {
      auto slash = path.find_last_of('/');
      // For "pelvis/spine_01" this looks up "pelvis" and the child is named "spine_01"; a path
      // without a slash hangs from the character. The lookup needs the parent to exist already,
      // hence the order of BonePaths.
      engine::Node* parent =
          slash == std::string::npos ? character : character->Find(path.substr(0, slash));
      parent->CreateChild(path.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    character->AddComponent<Footstep>();
    auto* animator = character->AddComponent<engine::Animator>();
    animator->SetController(controller);
    // For 50 characters the speeds run from 1.00 to 1.49, so their clip times drift apart.
    animator->set_speed(1.0f + 0.01f * c);  // not all in step
  }
  engine::AnimationSystem& system = runtime.System<engine::AnimationSystem>();
  // This untimed pass keeps the one-off binding out of the measurement.
  system.Animate(1 / 60.0f);  // binds
  for (auto _ : state)
    system.Animate(1 / 60.0f);
  // 50 characters give 1000 bones, the figure to divide the time by for a cost per bone.
  state.counters["bones"] = static_cast<double>(characters) * static_cast<double>(bones.size());
}

// The argument reaches the function as range(0), the number of characters. Only the statistics
// over the nine repetitions are printed, not the single runs.
BENCHMARK(BM_AnimatorCrowd)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
