// The UI hit test under the pointer over a 200-node UI: a root canvas with a scaler, ten panels
// of twenty nodes each (images, buttons with labels, a nested sorting canvas), as a game
// screen has them. Together with the animator figures, at most 833 microseconds a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"

namespace {

// Both anchors go to the same point, unlike the Size rect in UiScene, whose anchors run from (0,
// 0) to (1, 1).
engine::UiRect* AddRect(engine::Node* n, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  auto* r = n->AddComponent<engine::UiRect>();
  r->SetAnchorMin(anchor);
  r->SetAnchorMax(anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return r;
}

// The constructor builds the whole tree, so a benchmark that creates a UiScene before its loop
// keeps the building out of the measured time.
struct UiScene {
  engine::Runtime runtime{engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr};
  int nodes = 0;

  UiScene() {
    // The screen has the same size as the scaler's reference resolution below, a ratio of 1 on
    // both axes.
    runtime.Service<engine::Screen>().SetSize(1080, 1920);
    runtime.System<engine::UiSystem>();
    engine::Node* ui = runtime.scene().CreateNode("UI");
    engine::Node* canvas = ui->CreateChild("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->scale_mode_ = engine::CanvasScaleMode::kScaleWithScreen;
    scaler->reference_resolution_ = {1080, 1920};
    canvas->AddComponent<engine::Canvas>();
    engine::Node* size = canvas->CreateChild("Size");
    auto* size_rect = size->AddComponent<engine::UiRect>();
    size_rect->SetAnchorMin({0, 0});
    size_rect->SetAnchorMax({1, 1});
    size_rect->SetSizeDelta({0, 0});
    // The three nodes so far are UI, Canvas and Size. The loops add 10 * (2 + 6 * 3) = 200 more,
    // so the counter ends at 203.
    nodes = 3;
    for (int p = 0; p < 10; ++p) {
      engine::Node* panel = size->CreateChild("Panel" + std::to_string(p));
      // The panels are 1400 high but only 20 apart, at offsets from -100 to 80, so they lie almost
      // wholly over each other and a point near the middle falls within all ten.
      AddRect(panel, {0.5f, 0.5f}, {0, static_cast<float>(p * 20 - 100)}, {1000, 1400});
      panel->AddComponent<engine::Image>();
      engine::Node* title = panel->CreateChild("Title");
      AddRect(title, {0.5f, 1}, {0, -60}, {800, 100});
      title->AddComponent<engine::TextLabel>()->SetText("Panel");
      nodes += 2;
      for (int b = 0; b < 6; ++b) {
        engine::Node* button = panel->CreateChild("Button" + std::to_string(b));
        // Neighbouring buttons are 40 and 30 apart but 300 by 120 in size, so they overlap as
        // well.
        AddRect(button, {0.5f, 0.5f},
                {static_cast<float>(b * 40 - 100), static_cast<float>(b * 30)}, {300, 120});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        engine::Node* label = button->CreateChild("Context");
        AddRect(label, {0.5f, 0.5f}, {0, 0}, {280, 100});
        label->AddComponent<engine::TextLabel>()->SetText("LVL.1");
        engine::Node* icon = button->CreateChild("Icon");
        AddRect(icon, {0, 0.5f}, {30, 0}, {60, 60});
        // The icon is the one kind of image here with takes_hits_ cleared; panel and button images
        // keep their default.
        icon->AddComponent<engine::Image>()->takes_hits_ = false;
        nodes += 3;
      }
    }
  }
};

void BM_UiHitTest200Nodes(benchmark::State& state) {
  UiScene scene;
  engine::UiSystem& ui = scene.runtime.System<engine::UiSystem>();
  // One vector serves all the iterations, so its storage can be reused from test to test.
  std::vector<engine::UiHit> hits;
  const engine::Vec2 points[] = {{540, 1000}, {100, 100}, {700, 1100}, {1000, 1800}};
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    // The index goes round the four points in turn, so the reported time is an average over them
    // and not the cost of one position.
    ui.HitTest(points[i++ % 4], hits);
    found += hits.size();
    // This makes the result count as used, so the compiler cannot drop the work that produced it.
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["nodes"] = scene.nodes;
  // By now i equals the number of tests run, one for each iteration. The casts keep the fraction
  // that an integer division would lose.
  state.counters["hits_per_test"] = static_cast<double>(found) / static_cast<double>(i);
}
BENCHMARK(BM_UiHitTest200Nodes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The whole per-frame UI work: the layout pass and the pointer events with a press.
void BM_UiFrame200Nodes(benchmark::State& state) {
  UiScene scene;
  engine::UiSystem& ui = scene.runtime.System<engine::UiSystem>();
  for (auto _ : state) {
    // One iteration holds two Animate steps, one after the press and one after the release, so the
    // reported time covers both.
    scene.runtime.input().FeedPointerDown({540, 1000});
    ui.Animate(1 / 60.0f);
    scene.runtime.input().FeedPointerUp();
    ui.Animate(1 / 60.0f);
    scene.runtime.input().EndFrame();
  }
}
BENCHMARK(BM_UiFrame200Nodes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
