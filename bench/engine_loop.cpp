// The engine loop's own costs: per-frame dispatch, routine resumption, an empty frame.
//   RoutineResumeOverPlainLoop  one resumption of 10,000 routines that wait for the next frame,
//                               over the plain loop of virtual calls doing the same work, timed
//                               side by side in turns, each after an untimed pass of its own
//                               (ratio; the goal is at most 3)
// Run with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true and read the
// medians of the ratio counters.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace bench_loop {

// Outside an anonymous namespace on purpose: the compiler must not see that nothing derives
// from Ticker, or it turns the reference loop's virtual calls into plain ones.
class Ticker : public engine::Component {
 public:
  int ticks = 0;
  void HandleFrame() { benchmark::DoNotOptimize(++ticks); }
  // For the reference loop: the same work behind a virtual call.
  virtual void Tick() { benchmark::DoNotOptimize(++ticks); }
  engine::Routine EveryFrame() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

}  // namespace bench_loop

namespace {

using bench_loop::Ticker;
constexpr int kCount = 10000;

std::unique_ptr<engine::Runtime> MakeRuntime() {
  auto rt =
      std::make_unique<engine::Runtime>(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr);
  rt->log().SetConsole(false);
  return rt;
}

// The reference: a plain loop of virtual calls over the same objects, made the same way.
void BM_PlainVirtualLoop(benchmark::State& state) {
  auto rt = MakeRuntime();
  std::vector<Ticker*> objects;
  for (int i = 0; i < kCount; ++i)
    objects.push_back(rt->scene().CreateNode("n")->AddComponent<Ticker>());
  for (auto _ : state)
    for (Ticker* o : objects)
      o->Tick();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_FrameHandlerDispatch(benchmark::State& state) {
  auto rt = MakeRuntime();
  for (int i = 0; i < kCount; ++i)
    rt->scene().CreateNode("n")->AddComponent<Ticker>();
  rt->RunFrame(0.001f);  // first-frame handlers, so every ticker is in the list
  for (auto _ : state)
    rt->scene().RunFrameHandlers();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameHandlerDispatch);

void BM_RoutinesWaitingForTheNextFrame(benchmark::State& state) {
  auto rt = MakeRuntime();
  for (int i = 0; i < kCount; ++i) {
    auto* t = rt->scene().CreateNode("n")->AddComponent<Ticker>();
    t->StartRoutine(t->EveryFrame());
  }
  std::int64_t frame = 1;
  for (auto _ : state)
    rt->routines().Tick(0, ++frame);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RoutinesWaitingForTheNextFrame);

// The monotonic clock, read without a system call (the thread's processor time takes one, a
// few per cent of a pass here); run pinned.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Both sides in one run, each timed in turns going first, so that the machine's load falls on
// both alike; each warm, as it would be run alone.
void BM_RoutineResumeOverPlainLoop(benchmark::State& state) {
  auto plain_rt = MakeRuntime();
  std::vector<Ticker*> plain;
  for (int i = 0; i < kCount; ++i)
    plain.push_back(plain_rt->scene().CreateNode("n")->AddComponent<Ticker>());
  auto rt = MakeRuntime();
  std::vector<Ticker*> routines;
  for (int i = 0; i < kCount; ++i) {
    auto* t = rt->scene().CreateNode("n")->AddComponent<Ticker>();
    t->StartRoutine(t->EveryFrame());
    routines.push_back(t);
  }
  std::int64_t frame = 1;
  double plain_s = 0, routine_s = 0;
  bool routine_first = false;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      bool routine_turn = (turn == 0) == routine_first;
      // Each side runs once untimed first, so that it is timed with its own objects in the
      // caches, as a run of it alone would be, not after the other side pushed them out.
      for (int pass = 0; pass < 2; ++pass) {
        double t0 = Now();
        if (routine_turn) {
          rt->routines().Tick(0, ++frame);
        } else {
          for (Ticker* o : plain)
            o->Tick();
        }
        if (pass == 1) (routine_turn ? routine_s : plain_s) += Now() - t0;
      }
    }
    routine_first = !routine_first;
  }
  // Every routine ran once per frame, as every plain call did (and once more on its start).
  // Two frames and two plain passes per iteration.
  if (routines.front()->ticks != routines.back()->ticks ||
      routines.front()->ticks != plain.front()->ticks + 1)
    state.SkipWithError("the routines did not run once in every frame");
  state.counters["plain_ns"] = plain_s / static_cast<double>(state.iterations()) * 1e9;
  state.counters["routines_ns"] = routine_s / static_cast<double>(state.iterations()) * 1e9;
  state.counters["ratio"] = routine_s / plain_s;
}
BENCHMARK(BM_RoutineResumeOverPlainLoop);

// The floor under any scheduler: resuming the same coroutines straight from a list.
void BM_BareCoroutineResume(benchmark::State& state) {
  auto rt = MakeRuntime();
  std::vector<engine::Routine::Handle> handles;
  std::vector<engine::Routine> keep;
  for (int i = 0; i < kCount; ++i) {
    auto* t = rt->scene().CreateNode("n")->AddComponent<Ticker>();
    engine::Routine r = t->EveryFrame();
    handles.push_back(r.Release());
  }
  for (auto _ : state)
    for (auto h : handles)
      h.resume();
  for (auto h : handles)
    h.destroy();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareCoroutineResume);

// Removing many components outside a walk: destroying 8,000 ticking nodes at the end of one
// frame, as a stage's teardown does. Should grow linearly with the count.
void BM_DestroyTickingNodes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = MakeRuntime();
    engine::Node* stage = rt->scene().CreateNode("Stage");
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < count; ++i) {
      nodes.push_back(stage->CreateChild("n"));
      nodes.back()->AddComponent<Ticker>();
    }
    rt->RunFrame(0.001f);  // every ticker in the per-frame list
    state.ResumeTiming();
    for (engine::Node* n : nodes)
      rt->scene().Destroy(n);
    rt->RunFrame(0.001f);  // they go at its end
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyTickingNodes)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_EmptyHeadlessFrame(benchmark::State& state) {
  auto rt = MakeRuntime();
  for (auto _ : state)
    rt->RunFrame(1.0f / 60);
}
BENCHMARK(BM_EmptyHeadlessFrame);

}  // namespace

BENCHMARK_MAIN();
