// Whole stages of the game scene played headless by the autoplay bot, on simulated time.
//
//   BM_WholeStage  one stage from its build to the next stage's build; reports the simulated
//                  seconds of a stage and the wall time over simulated time (goal: 1/300 or less)
//   BM_EveryStageTwice  every stage of the game twice, in a row; reports the peak resident
//                  memory and, at every stage build, the live nodes, components, meshes and
//                  physics bodies; each stage has its own layout, so every build of the second
//                  round must match the build of the same stage in the first (nothing piles up)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "stage/stage_controller.h"

namespace {

// A stage that never ends is a failure, not a hang.
constexpr double kGiveUpSeconds = 600;

class Game {
 public:
  explicit Game(std::uint64_t seed, int width = 1080, int height = 1920) {
    std::string file = std::string(IRONSINK_SOURCE_ASSETS) + "/project.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    runtime_ = std::make_unique<engine::Runtime>(engine::ProjectSettings::Parse(text.str(), file),
                                                 IRONSINK_SOURCE_ASSETS, nullptr, seed);
    runtime_->log().SetConsole(false);
    runtime_->Service<engine::Screen>().SetSize(width, height);
    runtime_->System<engine::UiSystem>();
    runtime_->LoadScene(runtime_->project().default_scene);
    bot_ = std::make_unique<app::AutoplayBot>(*runtime_, 1.0f, seed);
    dt_ = 1.0f / static_cast<float>(runtime_->time().target_frame_rate());
  }

  // Plays frames until the stage controller enters the hole phase of a new stage; returns
  // the simulated seconds that took, or a negative number if no stage was built in time.
  double PlayToNextBuild() {
    const double start = runtime_->time().since_start();
    while (runtime_->time().since_start() - start < kGiveUpSeconds) {
      bot_->Feed(runtime_->time().since_start() + dt_);
      runtime_->RunFrame(dt_);
      StageController* stage = Stage();
      bool hole = stage != nullptr && stage->mode() == StageController::MODE::HOLE;
      bool built = hole && !was_hole_;
      was_hole_ = hole;
      if (built) return runtime_->time().since_start() - start;
    }
    return -1;
  }

  // Plays frames until `seconds` of game time.
  void PlayUntil(double seconds) {
    while (runtime_->time().since_start() + dt_ * 0.5 < seconds)
      PlayFrame();
  }
  void PlayFrame() {
    bot_->Feed(runtime_->time().since_start() + dt_);
    runtime_->RunFrame(dt_);
  }

  // The game's stages; the stage index wraps after them.
  std::size_t StageCount() {
    StageController* stage = Stage();
    return stage ? stage->bosses_.size() : 0;
  }

  struct Counts {
    std::size_t nodes, components, meshes, bodies, colliders;
    bool operator==(const Counts&) const = default;
  };
  Counts Count() {
    auto physics = runtime_->System<engine::PhysicsWorld>().counts();
    return {runtime_->scene().CountNodes(), runtime_->scene().CountComponents(),
            engine::Mesh::live_count(), physics.bodies, physics.colliders};
  }

 private:
  StageController* Stage() {
    engine::Node* node = runtime_->scene().Find(StageController::kScenePath);
    return node ? node->Get<StageController>() : nullptr;
  }

  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<app::AutoplayBot> bot_;
  float dt_ = 1.0f / 60;
  bool was_hole_ = false;
};

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WholeStage(benchmark::State& state) {
  Game game(3);
  if (game.PlayToNextBuild() < 0) {
    state.SkipWithError("the first stage was never built");
    return;
  }
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    double s = game.PlayToNextBuild();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < 0) {
      state.SkipWithError("a stage never ended");
      return;
    }
    simulated += s;
  }
  state.counters["sim_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["wall_per_sim"] = wall / simulated;
}
BENCHMARK(BM_WholeStage)->Unit(benchmark::kMillisecond)->Iterations(10);

// The hole phase of stage 1 as the browser build's check measures it (seed 1, a 360 x 640
// screen, the 600 frames from 2 s to 12 s of autoplay, no drawing): the native side of the
// browser's frame-time comparison; reports ms_per_frame, the median of the runs, as the browser
// check takes its own.
void BM_HolePhaseFrames(benchmark::State& state) {
  constexpr int kFrames = 600;
  std::vector<double> runs;
  for (auto _ : state) {
    Game game(1, 360, 640);
    game.PlayUntil(2.0);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
      game.PlayFrame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    runs.push_back(seconds);
  }
  std::sort(runs.begin(), runs.end());
  state.counters["ms_per_frame"] = runs[runs.size() / 2] * 1000.0 / kFrames;
}
BENCHMARK(BM_HolePhaseFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EveryStageTwice(benchmark::State& state) {
  for (auto _ : state) {
    Game game(5);
    if (game.PlayToNextBuild() < 0) {
      state.SkipWithError("the first stage was never built");
      return;
    }
    const std::size_t stages = game.StageCount();
    std::vector<Game::Counts> at_build{game.Count()};
    for (std::size_t stage = 0; stage < 2 * stages; ++stage) {
      if (game.PlayToNextBuild() < 0) {
        state.SkipWithError("a stage never ended");
        return;
      }
      at_build.push_back(game.Count());
    }
    bool stable = true;
    for (std::size_t i = 1; i < at_build.size(); ++i) {
      const Game::Counts& c = at_build[i];
      std::fprintf(stderr,
                   "build %2zu: %zu nodes, %zu components, %zu meshes, %zu bodies, %zu colliders\n",
                   i + 1, c.nodes, c.components, c.meshes, c.bodies, c.colliders);
      if (i >= 1 + stages && !(c == at_build[i - stages])) stable = false;
    }
    state.counters["nodes"] = static_cast<double>(at_build.back().nodes);
    state.counters["components"] = static_cast<double>(at_build.back().components);
    state.counters["meshes"] = static_cast<double>(at_build.back().meshes);
    state.counters["bodies"] = static_cast<double>(at_build.back().bodies);
    state.counters["same_per_stage"] = stable ? 1 : 0;
    if (!stable) state.SkipWithError("live counts differ between stage builds");
  }
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_EveryStageTwice)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
