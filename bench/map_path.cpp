// Positions along a 1,000-point course path, on straight lines and on the smooth curve. Each
// query scans the key frames from the start, so the cost grows with the distance.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/loop/runtime.h"
#include "map/key_frame_list.h"
#include "map/map_controll.h"

namespace {

constexpr int kPoints = 1000;

struct PathFixture {
  PathFixture() : rt(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr) {
    rt.log().SetConsole(false);
    engine::Node* course = rt.scene().CreateNode("Course");
    control = course->AddComponent<MapControll>();
    control->ClearAll();  // the curve function
    std::vector<engine::Vec3> points;
    for (int i = 0; i < kPoints; ++i) {
      float a = static_cast<float>(i) * 0.05f;
      points.push_back({static_cast<float>(i), std::sin(a) * 3.0f, std::cos(a) * 2.0f});
    }
    control->pos_list_map_["route"] = KeyFrameList::CreateFromPosList(points);
    length = control->GetDistMax("route");
  }
  engine::Runtime rt;
  MapControll* control = nullptr;
  float length = 0;
};

PathFixture& Fixture() {
  static PathFixture fixture;
  return fixture;
}

// One query per iteration, the distances sweeping the whole path.
void BM_LerpPosition(benchmark::State& state) {
  PathFixture& f = Fixture();
  const bool curve = state.range(0) != 0;
  const float step = f.length / 997.0f;
  float dist = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.control->LerpPosition("route", dist, curve));
    dist += step;
    if (dist > f.length) dist -= f.length;
  }
  state.SetLabel(curve ? "curve" : "straight");
}
BENCHMARK(BM_LerpPosition)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
