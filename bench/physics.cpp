// Physics layer speed, each figure as a ratio to the plain libraries in the same run (the
// reference worlds are set up as bench/support/reference_runs.h says):
//   Step500Boxes       our full physics step (handlers, simulation, trigger bookkeeping) with
//                      500 boxes dropped on a plain ground, over the library stepping them:
//                      while they fall and tumble (moving_ratio) and once all have come to
//                      rest (settled_ratio); the goal for both is at most 1.15
//   RebuildHoledGround rebuilding and installing the holed ground, over our own physics step
//                      of the 50 awake bodies resting on it (ratio) and over one library step
//                      of them (raw_ratio); its share of the game's own settled hole-phase
//                      frame is measured by bench_hole_phase
//   MovingHole200      200 bodies, 20 of them where the hole passes, with the hole moving
//                      (our ground rebuilt every step; the reference moves its rim), so that
//                      bodies wake and fall through on both sides (the awake and fallen counts
//                      are counters), over the library; the goal is at most 1.3
//   TriangulateHoles   our triangulation of a concave outline with two holes, which takes the
//                      tessellator (the convex shortcut wants one hole in a convex border),
//                      over the bare tessellator call
// Run with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true and read the
// medians of the ratio counters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/reference_runs.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/polygon_triangulator.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

namespace {

using engine::Vec2;
using engine::Vec3;
constexpr float kDelta = 0.02f;

// This thread's processor time: on a machine shared with other work, the time a side spends
// switched out would otherwise count against whichever side it fell in.
struct Clock {
  using time_point = double;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return b - a;
}

std::vector<Vec2> Circle(Vec2 c, float r, int n) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    float a = 2 * std::numbers::pi_v<float> * i / n;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

// Runs `a` and `b` `steps` times each, step by step, taking turns at going first, and adds
// their times to `time_a` and `time_b`.
template <class A, class B>
void Interleaved(int steps, A a, B b, double& time_a, double& time_b) {
  for (int i = 0; i < steps; ++i) {
    for (int turn = 0; turn < 2; ++turn) {
      bool first = (i + turn) % 2 == 0;
      auto t0 = Clock::now();
      if (first)
        a();
      else
        b();
      auto t1 = Clock::now();
      (first ? time_a : time_b) += Seconds(t0, t1);
    }
  }
}

const std::vector<Vec2> kBorder = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
constexpr float kHoleRadius = 1.5f;

// Our side: a runtime whose scene holds the grounds and the bodies.
struct OurWorld {
  explicit OurWorld(int hole_sides = 0) : runtime(engine::ProjectSettings(), ".", nullptr) {
    runtime.log().SetConsole(false);
    world = &runtime.System<engine::PhysicsWorld>();
    engine::Node* plain = runtime.scene().CreateNode("PlainGround");
    plain->SetPosition({0, -0.5f, 0});
    plain_ground = plain->AddComponent<engine::BoxCollider>();
    plain_ground->SetSize({20, 1, 20});
    if (hole_sides > 0) {
      ground_2d = runtime.scene().CreateNode("Ground2D")->AddComponent<engine::PolygonCollider2D>();
      ground_2d->SetPath(0, kBorder);
      hole_2d = runtime.scene().CreateNode("Hole2D")->AddComponent<engine::PolygonCollider2D>();
      hole_2d->SetPath(0, Circle({0, 0}, kHoleRadius, hole_sides));
      engine::Node* holed = runtime.scene().CreateNode("HoledGround");
      holed->SetEuler({90, 0, 0});
      holed_ground = holed->AddComponent<engine::MeshCollider>();
      Rebuild();
    }
  }

  void AddBodies(const std::vector<bench::reference::BoxBody>& bodies) {
    for (const auto& b : bodies) {
      engine::Node* n = runtime.scene().CreateNode("Box");
      n->SetPosition(b.position);
      n->AddComponent<engine::RigidBody>();
      auto* box = n->AddComponent<engine::BoxCollider>();
      box->SetSize(b.size);
      if (holed_ground)
        world->IgnoreCollision(*box, b.on_holed_ground
                                         ? static_cast<engine::Collider&>(*plain_ground)
                                         : *holed_ground);
    }
  }

  // The holed ground as the hole's collider updater makes it.
  void Rebuild() {
    ground_2d->SetPathCount(2);
    ground_2d->SetPath(1, hole_2d->WorldPath(0));
    mesh.reset();
    mesh = world->CreateMesh(*ground_2d);
    holed_ground->SetSharedMesh(mesh);
  }

  void Step() {
    runtime.scene().RunPhysicsStepHandlers();
    world->Simulate(kDelta);
    world->AfterSimulate();
  }

  engine::Runtime runtime;
  engine::PhysicsWorld* world = nullptr;
  engine::BoxCollider* plain_ground = nullptr;
  engine::PolygonCollider2D* ground_2d = nullptr;
  engine::PolygonCollider2D* hole_2d = nullptr;
  engine::MeshCollider* holed_ground = nullptr;
  std::shared_ptr<engine::Mesh> mesh;
};

// Moves the hole along a circle and rebuilds the holed ground in every physics step.
class HoleMover : public engine::Component {
 public:
  OurWorld* world = nullptr;
  int step = 0;
  void HandlePhysicsStep();
};

Vec2 HoleAt(int step);

void HoleMover::HandlePhysicsStep() {
  Vec2 at = HoleAt(step++);
  world->hole_2d->node().SetPosition({at.x, at.y, 0});
  world->Rebuild();
}

std::size_t AwakeBodies(OurWorld& world) {
  std::size_t n = 0;
  for (auto* body : world.runtime.scene().FindAll<engine::RigidBody>())
    n += body->sleeping() ? 0 : 1;
  return n;
}

// Five layers of 100 boxes dropped onto the plain ground, each layer a little offset so that
// they land on edges and tumble. Timed in two parts of one run: the first kMovingSteps steps,
// while the boxes fall, land and tumble (moving_ratio), and kSettledSteps steps once every box
// has come to rest (settled_ratio).
void Step500Boxes(benchmark::State& state) {
  std::vector<bench::reference::BoxBody> bodies;
  for (int layer = 0; layer < 5; ++layer)
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j)
        bodies.push_back(
            {{-9 + 2.0f * i + 0.1f * layer, 0.6f + 1.3f * layer, -9 + 2.0f * j}, {1, 1, 1}});
  constexpr int kMovingSteps = 40, kRestSteps = 160, kSettledSteps = 100;
  double ours_moving = 0, raw_moving = 0, ours_settled = 0, raw_settled = 0, ignored = 0;
  double our_awake_moving = 0, raw_awake_moving = 0;
  std::size_t our_awake_settled = 0, raw_awake_settled = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto our_world = std::make_unique<OurWorld>();
    our_world->AddBodies(bodies);
    auto raw_world = std::make_unique<bench::reference::RawWorld>(bodies, Vec3{20, 1, 20});
    state.ResumeTiming();
    for (int i = 0; i < kMovingSteps; ++i) {
      Interleaved(
          1, [&] { our_world->Step(); }, [&] { raw_world->Step(kDelta); }, ours_moving, raw_moving);
      our_awake_moving += static_cast<double>(AwakeBodies(*our_world));
      raw_awake_moving += static_cast<double>(raw_world->awake_count());
    }
    // Untimed: the rest of the fall, until the boxes are asleep.
    Interleaved(
        kRestSteps - kMovingSteps, [&] { our_world->Step(); }, [&] { raw_world->Step(kDelta); },
        ignored, ignored);
    Interleaved(
        kSettledSteps, [&] { our_world->Step(); }, [&] { raw_world->Step(kDelta); }, ours_settled,
        raw_settled);
    ++runs;
    state.PauseTiming();
    our_awake_settled = AwakeBodies(*our_world);
    raw_awake_settled = raw_world->awake_count();
    // Both sides must have simulated the same thing.
    if (std::abs(raw_world->position(450).y - our_world->runtime.scene().root(451)->position().y) >
        0.01f)
      state.SkipWithError("our world and the reference parted ways");
    our_world.reset();
    raw_world.reset();
    state.ResumeTiming();
  }
  const double moving_steps = runs * kMovingSteps, settled_steps = runs * kSettledSteps;
  state.counters["ours_moving_ms_per_step"] = ours_moving / moving_steps * 1e3;
  state.counters["raw_moving_ms_per_step"] = raw_moving / moving_steps * 1e3;
  state.counters["moving_ratio"] = ours_moving / raw_moving;
  state.counters["ours_settled_ms_per_step"] = ours_settled / settled_steps * 1e3;
  state.counters["raw_settled_ms_per_step"] = raw_settled / settled_steps * 1e3;
  state.counters["settled_ratio"] = ours_settled / raw_settled;
  state.counters["our_awake_moving"] = our_awake_moving / moving_steps;
  state.counters["raw_awake_moving"] = raw_awake_moving / moving_steps;
  state.counters["our_awake_settled"] = static_cast<double>(our_awake_settled);
  state.counters["raw_awake_settled"] = static_cast<double>(raw_awake_settled);
  if (our_awake_moving < 0.9 * 500 * moving_steps || raw_awake_moving < 0.9 * 500 * moving_steps)
    state.SkipWithError("the boxes came to rest within the moving part");
  if (our_awake_settled != 0 || raw_awake_settled != 0)
    state.SkipWithError("the boxes were still moving in the settled part");
}
BENCHMARK(Step500Boxes)->Iterations(3)->Unit(benchmark::kMillisecond);

// 50 boxes on a ring well away from where the hole goes.
std::vector<bench::reference::BoxBody> RingOfBodies(int count, float radius, bool holed) {
  std::vector<bench::reference::BoxBody> out;
  for (int i = 0; i < count; ++i) {
    float a = 2 * std::numbers::pi_v<float> * i / count;
    out.push_back({{radius * std::cos(a), 0.25f, radius * std::sin(a)}, {0.5f, 0.5f, 0.5f}, holed});
  }
  return out;
}

void RebuildHoledGround(benchmark::State& state) {
  const int sides = static_cast<int>(state.range(0));
  auto bodies = RingOfBodies(50, 7, true);
  OurWorld ours(sides);
  ours.AddBodies(bodies);
  for (int i = 0; i < 50; ++i)
    ours.Step();
  std::vector<engine::RigidBody*> our_bodies = ours.runtime.scene().FindAll<engine::RigidBody>();
  bench::reference::RawWorld raw(bodies, {20, 1, 20});
  raw.AddHoledGround(kBorder, ours.hole_2d->WorldPath(0), engine::Quat::FromEuler({90, 0, 0}));
  raw.KeepAwake();
  for (int i = 0; i < 50; ++i)
    raw.Step(kDelta);

  constexpr int kRounds = 100;
  double rebuild = 0, our_step = 0, raw_step = 0;
  long rounds = 0;
  int at = 0;
  std::size_t our_awake = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      float a = 0.1f * at++;
      ours.hole_2d->node().SetPosition({3 * std::cos(a), 3 * std::sin(a), 0});
      ours.Rebuild();
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kRounds; ++i)
      raw.Step(kDelta);
    auto t2 = Clock::now();
    // Our step of the same bodies, each woken before (untimed), so that all 50 are simulated.
    for (int i = 0; i < kRounds; ++i) {
      for (engine::RigidBody* b : our_bodies)
        b->WakeUp();
      auto u0 = Clock::now();
      ours.Step();
      our_step += Seconds(u0, Clock::now());
    }
    our_awake = 0;
    for (engine::RigidBody* b : our_bodies)
      our_awake += b->sleeping() ? 0 : 1;
    rebuild += Seconds(t0, t1), raw_step += Seconds(t1, t2);
    rounds += kRounds;
  }
  if (raw.awake_count() != bodies.size()) state.SkipWithError("the reference bodies fell asleep");
  if (our_awake != bodies.size()) state.SkipWithError("our bodies fell asleep");
  if (std::abs(raw.position(0).y - our_bodies[0]->node().position().y) > 0.01f)
    state.SkipWithError("our world and the reference parted ways");
  state.counters["rebuild_us"] = rebuild / rounds * 1e6;
  state.counters["our_step_us"] = our_step / rounds * 1e6;
  state.counters["raw_step_us"] = raw_step / rounds * 1e6;
  state.counters["ratio"] = rebuild / our_step;
  state.counters["raw_ratio"] = rebuild / raw_step;
}
BENCHMARK(RebuildHoledGround)->Arg(24)->Arg(48)->Arg(64)->Unit(benchmark::kMillisecond);

// Where the hole is in step `step` of the moving-hole runs: round a circle of radius 1.
Vec2 HoleAt(int step) {
  float a = 0.05f * static_cast<float>(step);
  return {std::cos(a), std::sin(a)};
}

void MovingHole200(benchmark::State& state) {
  // 20 bodies stand where the hole passes: 10 on the circle its middle passes 1 from, which
  // drop through as it goes under them, and 10 on the circle its rim passes under, which tip
  // in or are left at the edge; 180 farther out stand on the plain ground.
  std::vector<bench::reference::BoxBody> bodies;
  for (int i = 0; i < 10; ++i)
    for (float radius : {2.0f, 2.4f}) {
      float a =
          2 * std::numbers::pi_v<float> * (static_cast<float>(i) + (radius > 2.2f) * 0.5f) / 10;
      bodies.push_back(
          {{radius * std::cos(a), 0.25f, radius * std::sin(a)}, {0.4f, 0.5f, 0.4f}, true});
    }
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 12; ++j) {
      float x = -9.5f + 1.35f * i, z = 4.5f + 0.45f * j;
      bodies.push_back({{x, 0.25f, (i % 2 ? z : -z)}, {0.4f, 0.5f, 0.4f}, false});
    }
  constexpr int kSteps = 200;
  constexpr float kFallen = -1;  // below the ground: through the hole
  double ours = 0, raw = 0;
  int runs = 0;
  std::size_t raw_awake = 0, our_awake = 0, raw_fallen = 0, our_fallen = 0;
  int rebuilds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto our_world = std::make_unique<OurWorld>(48);
    our_world->AddBodies(bodies);
    auto* mover = our_world->runtime.scene().CreateNode("Mover")->AddComponent<HoleMover>();
    mover->world = our_world.get();
    our_world->runtime.scene().RunFirstFrameHandlers();  // the mover joins the physics steps
    auto raw_world = std::make_unique<bench::reference::RawWorld>(bodies, Vec3{20, 1, 20});
    raw_world->AddHoledGround(kBorder, our_world->hole_2d->WorldPath(0),
                              engine::Quat::FromEuler({90, 0, 0}));
    int raw_step = 0;
    state.ResumeTiming();
    Interleaved(
        kSteps, [&] { our_world->Step(); },
        [&] {
          raw_world->MoveHole(HoleAt(raw_step++));
          raw_world->Step(kDelta);
        },
        ours, raw);
    state.PauseTiming();
    raw_awake = raw_world->awake_count();
    raw_fallen = raw_world->count_below(kFallen);
    our_awake = our_fallen = 0;
    for (auto* body : our_world->runtime.scene().FindAll<engine::RigidBody>()) {
      our_awake += body->sleeping() ? 0 : 1;
      our_fallen += body->node().position().y < kFallen ? 1 : 0;
    }
    rebuilds = mover->step;
    ++runs;
    our_world.reset();
    raw_world.reset();
    state.ResumeTiming();
  }
  state.counters["ours_ms_per_step"] = ours / (runs * kSteps) * 1e3;
  state.counters["raw_ms_per_step"] = raw / (runs * kSteps) * 1e3;
  state.counters["ratio"] = ours / raw;
  state.counters["raw_awake_at_end"] = static_cast<double>(raw_awake);
  state.counters["our_awake_at_end"] = static_cast<double>(our_awake);
  state.counters["raw_fallen"] = static_cast<double>(raw_fallen);
  state.counters["our_fallen"] = static_cast<double>(our_fallen);
  if (rebuilds != kSteps) state.SkipWithError("the holed ground was not rebuilt in every step");
  if (raw_fallen == 0 || our_fallen == 0)
    state.SkipWithError("no body fell through the hole on one side: the run measures no hole");
}
BENCHMARK(MovingHole200)->Iterations(3)->Unit(benchmark::kMillisecond);

// A concave border (a cross) with two round holes in its arms.
std::vector<std::vector<Vec2>> ConcaveOutlineWithHoles(int sides) {
  std::vector<Vec2> cross = {{-3, -10}, {3, -10}, {3, -3}, {10, -3}, {10, 3},   {3, 3},
                             {3, 10},   {-3, 10}, {-3, 3}, {-10, 3}, {-10, -3}, {-3, -3}};
  return {cross, Circle({-6, 0}, 2, sides), Circle({0, 6}, 2, sides)};
}

void TriangulateHoles(benchmark::State& state) {
  const auto paths = ConcaveOutlineWithHoles(static_cast<int>(state.range(0)));
  engine::PolygonTriangulator triangulator;
  bench::reference::BareTessellator bare;
  std::vector<int> triangles;
  constexpr int kRounds = 100;
  double ours = 0, raw = 0;
  long rounds = 0;
  std::size_t sink = 0;
  std::string error;
  for (auto _ : state) {
    // Call by call, taking turns at going first, so neither finds the caches warmer.
    for (int i = 0; i < kRounds; ++i) {
      for (int turn = 0; turn < 2; ++turn) {
        bool our_turn = (turn + i) % 2 == 0;
        auto u0 = Clock::now();
        if (our_turn) {
          error = triangulator.TriangulateInto(paths, triangles);
          sink += triangles.size();
        } else {
          sink += bare.Triangulate(paths);
        }
        auto u1 = Clock::now();
        (our_turn ? ours : raw) += Seconds(u0, u1);
      }
    }
    rounds += kRounds;
  }
  benchmark::DoNotOptimize(sink);
  if (!error.empty())
    state.SkipWithError(("our triangulator refused the outline: " + error).c_str());
  if (triangles.size() != bare.triangles().size())
    state.SkipWithError("our triangulator and the bare call made different triangles");
  state.counters["triangulate_us"] = ours / rounds * 1e6;
  state.counters["bare_triangulate_us"] = raw / rounds * 1e6;
  state.counters["ratio"] = ours / raw;
}
BENCHMARK(TriangulateHoles)->Arg(24)->Arg(48)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
