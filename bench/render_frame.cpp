// Building and submitting one frame on the offscreen driver: the game's own scene one second
// into stage 0's hole phase (every object of the stage and the game's UI), and a denser
// hole-phase stage of about 150
// mesh renderers (boxes, spheres, cylinders, capsules; a few transparent), a holed ground built
// at run time, a particle burst, and a UI of 40 nodes (top bar, timer and weight labels, gauge,
// three upgrade buttons with labels, icons). The rasterizer's own work is kept out: the GPU is
// waited for outside the timed region, so the time is the CPU's cost of walking the scene,
// building the vertex data and issuing the GL calls. Goal: at most 2 ms for draws:0, which
// leaves out only the draw calls (see Renderer::SetIssueDraws): the offscreen driver is a
// software rasterizer that shades and bins every vertex inside the draw call itself.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/project_settings.h"
#include "engine/effects/material.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/platform/window.h"
#include "engine/render/directional_light.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

// A ground of `cells` x `cells` quads with a round hole of radius 1.5 in the middle.
std::shared_ptr<engine::Mesh> HoledGround(int cells) {
  auto mesh = std::make_shared<engine::Mesh>();
  const float size = 12;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      mesh->vertices.push_back({-size / 2 + size * x / cells, 0, -size / 2 + size * z / cells});
      mesh->normals.push_back({0, 1, 0});
    }
  std::vector<int> tris;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      float cx = -size / 2 + size * (x + 0.5f) / cells, cz = -size / 2 + size * (z + 0.5f) / cells;
      if (cx * cx + cz * cz < 1.5f * 1.5f) continue;
      int a = z * (cells + 1) + x;
      tris.insert(tris.end(), {a, a + cells + 1, a + cells + 2, a + cells + 2, a + 1, a});
    }
  mesh->SetTriangles(std::move(tris));
  return mesh;
}

engine::UiRect* AddRect(engine::Node* n, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  auto* r = n->AddComponent<engine::UiRect>();
  r->SetAnchorMin(anchor);
  r->SetAnchorMax(anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return r;
}

struct Stage {
  engine::Runtime runtime{engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr};
  int renderers = 0;
  int ui_nodes = 0;
  engine::TextLabel* timer = nullptr;

  Stage() {
    runtime.Service<engine::Screen>().SetSize(kWidth, kHeight);
    runtime.System<engine::UiSystem>();
    engine::Scene& scene = runtime.scene();
    engine::Node* sun = scene.CreateNode("Sun");
    sun->SetLocalEuler({50, -30, 0});
    sun->AddComponent<engine::DirectionalLight>();
    engine::Node* cam = scene.CreateNode("MainCamera");
    cam->set_tag("MainCamera");
    cam->SetPosition({0, 10, -12});
    cam->SetLocalEuler({38, 0, 0});
    cam->AddComponent<engine::Camera>();

    engine::Node* ground = scene.CreateNode("HoleGround");
    ground->AddComponent<engine::MeshHolder>()->SetMesh(HoledGround(48));
    ground->AddComponent<engine::MeshRenderer>()->SetColor({0.36f, 0.72f, 0.38f, 1});

    auto solid = std::make_shared<engine::Material>("solid", engine::Color{0.9f, 0.3f, 0.2f, 1});
    auto other = std::make_shared<engine::Material>("other", engine::Color{0.2f, 0.4f, 0.9f, 1});
    auto glass = std::make_shared<engine::Material>("glass", engine::Color{0.7f, 0.9f, 1, 0.5f});
    engine::Node* objects = scene.CreateNode("FallObjects");
    for (int i = 0; i < 150; ++i) {
      engine::Node* n = objects->CreateChild("Object" + std::to_string(i));
      n->SetPosition({-5.5f + (i % 15) * 0.8f, 0.5f, -4.5f + (i / 15) * 1.0f});
      n->SetLocalEuler({0, i * 17.0f, 0});
      n->SetLocalScale({0.5f, 0.5f + (i % 3) * 0.2f, 0.5f});
      auto* r = n->AddComponent<engine::MeshRenderer>();
      r->set_shape(static_cast<engine::PrimitiveShape>(i % 4));
      r->SetSharedMaterial(i % 25 == 0 ? glass : i % 2 ? solid : other);
      ++renderers;
    }
    engine::Node* sparks = scene.CreateNode("Sparks");
    auto* e = sparks->AddComponent<engine::ParticleEmitter>();
    e->burst_ = 60;
    e->rate_ = 30;
    e->loop_ = true;
    e->lifetime_ = 1.5f;
    e->speed_ = 3;
    e->size_ = 0.3f;
    e->Play();

    engine::Node* canvas = scene.CreateNode("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->scale_mode_ = engine::CanvasScaleMode::kScaleWithScreen;
    scaler->reference_resolution_ = {1080, 1920};
    canvas->AddComponent<engine::Canvas>();
    ui_nodes = 1;
    engine::Node* bar = canvas->CreateChild("TopBar");
    AddRect(bar, {0.5f, 1}, {0, -110}, {1080, 220});
    bar->AddComponent<engine::Image>()->SetColor({0.12f, 0.14f, 0.32f, 1});
    engine::Node* t = bar->CreateChild("txtTimer");
    AddRect(t, {0.5f, 0.5f}, {0, 0}, {400, 120});
    timer = t->AddComponent<engine::TextLabel>();
    timer->font_size_ = 70;
    timer->alignment_ = engine::TextAlignment::kMiddleCenter;
    timer->SetText("15");
    engine::Node* gauge = canvas->CreateChild("Gauge");
    AddRect(gauge, {0.5f, 1}, {0, -290}, {800, 60});
    gauge->AddComponent<engine::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
    engine::Node* fill = gauge->CreateChild("imgGauge");
    AddRect(fill, {0.5f, 0.5f}, {0, 0}, {800, 60});
    auto* fill_image = fill->AddComponent<engine::Image>();
    fill_image->fill_style_ = engine::FillStyle::kAcross;
    fill_image->SetFillAmount(0.4f);
    ui_nodes += 4;
    for (int b = 0; b < 3; ++b) {
      engine::Node* button = canvas->CreateChild("Upgrade" + std::to_string(b));
      AddRect(button, {0.5f, 0}, {-340.0f + b * 340, 200}, {300, 300});
      button->AddComponent<engine::Image>()->SetColor({1, 0.6f, 0.1f, 1});
      button->AddComponent<engine::Button>();
      ++ui_nodes;
      for (int k = 0; k < 10; ++k) {
        engine::Node* part = button->CreateChild("Part" + std::to_string(k));
        AddRect(part, {0.5f, 0.5f}, {0, 100.0f - k * 22}, {260, 40});
        if (k % 3 == 0) {
          auto* label = part->AddComponent<engine::TextLabel>();
          label->font_size_ = 30;
          label->SetText(k == 0 ? "LVL." + std::to_string(b + 1) : "サイズ");
        } else {
          part->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.3f});
        }
        ++ui_nodes;
      }
    }
    engine::Node* weight = canvas->CreateChild("txtWeight");
    AddRect(weight, {0.5f, 0.5f}, {0, 0}, {600, 100});
    weight->AddComponent<engine::TextLabel>()->SetText("0 kg");
    engine::Node* icon = canvas->CreateChild("icon");
    AddRect(icon, {0, 1}, {80, -80}, {100, 100});
    icon->AddComponent<engine::Image>();
    ui_nodes += 2;
    for (int i = 0; i < 5; ++i)
      runtime.RunFrame(1.0f / 60);
  }
};

// The CPU time the whole process (every thread) has used.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<engine::Window> OpenOffscreen(benchmark::State& state, int width = kWidth,
                                              int height = kHeight) {
  try {
    engine::WindowOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    return std::make_unique<engine::Window>(o);
  } catch (const engine::WindowError& e) {
    state.SkipWithError((std::string("no OpenGL context: ") + e.what()).c_str());
    return nullptr;
  }
}

// The game's scene, played for one second: stage 0 has started and its hole phase runs.
struct GameStage0 {
  std::unique_ptr<engine::Runtime> runtime;

  explicit GameStage0(int width = kWidth, int height = kHeight) {
    std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/project.json");
    std::stringstream text;
    text << in.rdbuf();
    runtime = std::make_unique<engine::Runtime>(
        engine::ProjectSettings::Parse(text.str(), "project.json"), IRONSINK_SOURCE_ASSETS,
        nullptr);
    runtime->Service<engine::Screen>().SetSize(width, height);
    runtime->System<engine::UiSystem>();
    runtime->LoadScene(runtime->project().default_scene);
    for (int i = 0; i < 60; ++i)
      runtime->RunFrame(1.0f / 60);
  }
};

// state.range(0): 1 issues the draw calls (on a software rasterizer these run its vertex
// processing and binning on this thread, inside the timing); 0 leaves only them out.
// state.range(1): 1 draws the shadows as blobs, 0 as the shadow map.
void BM_GameStage0HolePhase(benchmark::State& state) {
  auto window = OpenOffscreen(state);
  if (!window) return;
  GameStage0 game;
  engine::Renderer renderer(
      *game.runtime, state.range(1) ? engine::ShadowMethod::kBlobs : engine::ShadowMethod::kMap);
  renderer.DrawFrame(kWidth, kHeight);
  renderer.Finish();
  renderer.SetIssueDraws(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    game.runtime->RunFrame(1.0f / 60);  // the game's frame is not the renderer's cost
    renderer.Finish();
    state.ResumeTiming();
    renderer.DrawFrame(kWidth, kHeight);
  }
  renderer.Finish();
  const engine::RenderStats& s = renderer.stats();
  state.counters["instances"] = s.mesh_instances;
  state.counters["ui_graphics"] = s.ui_graphics;
  state.counters["text_labels"] = s.text_labels;
  state.counters["draw_calls"] = s.draw_calls;
}
BENCHMARK(BM_GameStage0HolePhase)
    ->ArgNames({"draws", "blobs"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The whole frame on the offscreen driver, the rasterizer's work included: the frame is timed
// until the GPU has finished it (the shadow map, the sky and every pixel). state.range(0): the
// sun's shadow map resolution, or 0 for no shadows (the game has 768); state.range(1): 1 turns
// the sun a little every frame, so that the shadow map is drawn again in every frame, as when
// objects move (0: the objects at rest keep the map drawn last); state.range(2): 1 draws the
// shadows as blobs under the casters (what the offscreen driver gets by default), 0 as the map.
void BM_GameStage0FinishedFrame(benchmark::State& state) {
  auto window = OpenOffscreen(state);
  if (!window) return;
  GameStage0 game;
  for (engine::DirectionalLight* light :
       game.runtime->scene().FindAll<engine::DirectionalLight>()) {
    light->shadows_ = state.range(0) != 0;
    light->shadow_resolution_ = static_cast<int>(state.range(0));
  }
  engine::Renderer renderer(
      *game.runtime, state.range(2) ? engine::ShadowMethod::kBlobs : engine::ShadowMethod::kMap);
  renderer.DrawFrame(kWidth, kHeight);
  renderer.Finish();
  auto lights = game.runtime->scene().FindAll<engine::DirectionalLight>();
  const engine::Vec3 sun = lights.empty() ? engine::Vec3{} : lights.front()->node().local_euler();
  int frame = 0;
  double all_threads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.runtime->RunFrame(1.0f / 60);
    if (state.range(1) && !lights.empty())
      lights.front()->node().SetLocalEuler(sun + engine::Vec3{0, ++frame % 2 ? 0.01f : 0, 0});
    renderer.Finish();
    const double start = ProcessCpuSeconds();
    state.ResumeTiming();
    renderer.DrawFrame(kWidth, kHeight);
    renderer.Finish();
    state.PauseTiming();
    all_threads += ProcessCpuSeconds() - start;
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = renderer.stats().draw_calls;
  // The CPU time of every thread (the rasterizer's included) per frame, in microseconds: on a
  // machine shared with other work it varies less than the frame's wall time.
  state.counters["cpu_all_threads_us"] =
      benchmark::Counter(all_threads * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameStage0FinishedFrame)
    ->ArgNames({"shadow_map", "moving", "blobs"})
    ->Args({0, 0, 0})
    ->Args({768, 0, 1})
    ->Args({768, 1, 1})
    ->Args({768, 0, 0})
    ->Args({768, 1, 0})
    ->Args({1024, 1, 0})
    ->Unit(benchmark::kMicrosecond);

// The game's first screen at rest, whole frames at the phone's full size of 1080 x 1920 on the
// offscreen driver (a software rasterizer), the rasterizer's work included: nothing moves, so
// the shadow map stays as drawn and the frame's cost over the blobs' is reading it.
// state.range(0): 1 draws the shadows as blobs, 0 as the shadow map. Goal: the map's
// cpu_all_threads_us at most 1.3 times the blobs'.
void BM_GameAtRestFullSize(benchmark::State& state) {
  constexpr int kFullWidth = 1080, kFullHeight = 1920;
  auto window = OpenOffscreen(state, kFullWidth, kFullHeight);
  if (!window) return;
  GameStage0 game(kFullWidth, kFullHeight);
  engine::Renderer renderer(
      *game.runtime, state.range(0) ? engine::ShadowMethod::kBlobs : engine::ShadowMethod::kMap);
  renderer.DrawFrame(kFullWidth, kFullHeight);
  renderer.Finish();
  double all_threads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.runtime->RunFrame(1.0f / 60);
    renderer.Finish();
    const double start = ProcessCpuSeconds();
    state.ResumeTiming();
    renderer.DrawFrame(kFullWidth, kFullHeight);
    renderer.Finish();
    state.PauseTiming();
    all_threads += ProcessCpuSeconds() - start;
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = renderer.stats().draw_calls;
  state.counters["cpu_all_threads_us"] =
      benchmark::Counter(all_threads * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameAtRestFullSize)->ArgName("blobs")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
  auto window = OpenOffscreen(state);
  if (!window) return;
  Stage stage;
  engine::Renderer renderer(stage.runtime);
  renderer.DrawFrame(kWidth, kHeight);  // first uploads and text pictures
  renderer.Finish();
  renderer.SetIssueDraws(state.range(0) != 0);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The game's frame (particles move, the timer counts down now and then) and the GPU's
    // work on the previous frame stay outside the timing.
    stage.runtime.RunFrame(1.0f / 60);
    if (++frame % 60 == 0) stage.timer->SetText(std::to_string(15 - (frame / 60) % 15));
    renderer.Finish();
    state.ResumeTiming();
    renderer.DrawFrame(kWidth, kHeight);
  }
  renderer.Finish();
  const engine::RenderStats& s = renderer.stats();
  state.counters["renderers"] = stage.renderers;
  state.counters["ui_nodes"] = stage.ui_nodes;
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["instances"] = s.mesh_instances;
}
BENCHMARK(BM_RenderFrame)->ArgName("draws")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
