// A ribbon with a running texture over a 10,000-point polyline: one mesh built and installed
// per call. Run with --benchmark_repetitions=N to get the median.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/loop/runtime.h"
#include "engine/mesh/mesh_holder.h"
#include "map/dynamic_line.h"

namespace {

constexpr int kPoints = 10000;

void BM_CreateLineRepeat(benchmark::State& state) {
  engine::Runtime rt(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr);
  rt.log().SetConsole(false);
  engine::Node* node = rt.scene().CreateNode("Line");
  auto* holder = node->AddComponent<engine::MeshHolder>();
  auto* line = node->AddComponent<DynamicLine>();
  std::vector<engine::Vec3> points;
  points.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    float a = static_cast<float>(i) * 0.01f;
    points.push_back({std::cos(a) * (10 + a), 0, std::sin(a) * (10 + a)});
  }
  for (auto _ : state) {
    line->CreateLineRepeat(points, {0, 1, 0}, 0.5f, {0, 0.01f, 0}, 0.25f);
    benchmark::DoNotOptimize(holder->mesh().get());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  if (holder->mesh()->vertices.size() != 4u * (kPoints - 1)) state.SkipWithError("wrong mesh");
}
BENCHMARK(BM_CreateLineRepeat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
