// An hour of autoplay, headless on simulated time, at two skills (full and half). Reports the
// peak resident memory, the resident memory at minute 5 and at the end, and prints the live
// nodes, components, meshes and physics bodies at every stage build. The resident memory must
// not grow between minute 5 and the end by more than a few megabytes; the counts at each build
// of the same stage must match (nothing piles up).
//
// IRONSINK_SOAK_MINUTES sets the simulated minutes (default 60), e.g. for a short check.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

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

// A line of /proc/self/status in megabytes: "VmRSS" (resident now) or "VmHWM" (the peak).
double StatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
  }
  return 0;
}

double ResidentMegabytes() {
  return StatusMegabytes("VmRSS");
}

double PeakResidentMegabytes() {
  return StatusMegabytes("VmHWM");
}

double SoakMinutes() {
  const char* minutes = std::getenv("IRONSINK_SOAK_MINUTES");
  return minutes != nullptr ? std::atof(minutes) : 60.0;
}

void BM_Soak(benchmark::State& state) {
  const float skill = static_cast<float>(state.range(0)) / 100.0f;
  const double minutes = SoakMinutes();
  for (auto _ : state) {
    std::string file = std::string(IRONSINK_SOURCE_ASSETS) + "/project.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    engine::Runtime runtime(engine::ProjectSettings::Parse(text.str(), file),
                            IRONSINK_SOURCE_ASSETS, nullptr, 7);
    runtime.log().SetConsole(false);
    runtime.Service<engine::Screen>().SetSize(1080, 1920);
    runtime.System<engine::UiSystem>();
    runtime.LoadScene(runtime.project().default_scene);
    app::AutoplayBot bot(runtime, skill, 7);
    const float dt = 1.0f / static_cast<float>(runtime.time().target_frame_rate());

    double rss_minute5 = 0;
    bool was_hole = false;
    int builds = 0;
    // The counts at each stage's build, by stage number: every later build must match.
    std::map<int, std::string> first_counts;
    bool stable = true;
    while (runtime.time().since_start() < minutes * 60) {
      bot.Feed(runtime.time().since_start() + dt);
      runtime.RunFrame(dt);
      if (rss_minute5 == 0 && runtime.time().since_start() >= 5 * 60)
        rss_minute5 = ResidentMegabytes();
      engine::Node* node = runtime.scene().Find(StageController::kScenePath);
      StageController* stage = node ? node->Get<StageController>() : nullptr;
      const bool hole = stage != nullptr && stage->mode() == StageController::MODE::HOLE;
      if (hole && !was_hole) {
        ++builds;
        auto physics = runtime.System<engine::PhysicsWorld>().counts();
        char line[200];
        std::snprintf(line, sizeof line, "%zu nodes, %zu components, %zu meshes, %zu bodies",
                      runtime.scene().CountNodes(), runtime.scene().CountComponents(),
                      engine::Mesh::live_count(), physics.bodies);
        const int stage_no = (builds - 1) % 5;
        std::fprintf(stderr, "skill %.2f, minute %5.1f, build %3d (stage %d): %s, %.1f MB\n", skill,
                     runtime.time().since_start() / 60, builds, stage_no + 1, line,
                     ResidentMegabytes());
        // From the second round of stages on (the first round fills caches).
        if (builds > 5) {
          auto [it, fresh] = first_counts.emplace(stage_no, line);
          if (!fresh && it->second != line) stable = false;
        }
      }
      was_hole = hole;
    }
    state.counters["builds"] = builds;
    state.counters["rss_min5_mb"] = rss_minute5;
    state.counters["rss_end_mb"] = ResidentMegabytes();
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
    state.counters["same_per_stage"] = stable ? 1 : 0;
    if (!stable) state.SkipWithError("live counts differ between builds of the same stage");
  }
}
BENCHMARK(BM_Soak)->Arg(100)->Arg(50)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
