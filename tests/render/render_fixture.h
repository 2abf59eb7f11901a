// An offscreen window and renderer over a runtime on the test data, with pixel helpers. Tests
// skip (saying why) only when no OpenGL context can be made at all.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"

namespace ironsink_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A picture, top row first, with y measured from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  Rgb At(int x, int y) const {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
  }
  // Colours quantised to 32 levels a channel, over the whole picture.
  std::size_t DistinctColours() const {
    std::set<int> seen;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
      seen.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
    return seen.size();
  }
  // Pixels in [x0, x1) x [y0, y1) for which `pred` holds.
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(At(x, y))) ++n;
    return n;
  }
};

inline bool Near(Rgb c, Rgb want, int tolerance = 24) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

class RenderFixture : public ::testing::Test {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  void SetUp() override {
    try {
      engine::WindowOptions o;
      o.offscreen = true;
      o.width = kWidth;
      o.height = kHeight;
      window_ = std::make_unique<engine::Window>(o);
    } catch (const engine::WindowError& e) {
      GTEST_SKIP() << "no OpenGL context can be made here: " << e.what();
    }
    UseRuntime(engine::ProjectSettings(), IRONSINK_TEST_DATA);
  }

  // A fresh runtime (and renderer) on another assets folder.
  void UseRuntime(engine::ProjectSettings project, const std::string& assets_root) {
    renderer_.reset();
    runtime_ = std::make_unique<engine::Runtime>(std::move(project), assets_root, nullptr);
    runtime_->Service<engine::Screen>().SetSize(window_->drawable_width(),
                                               window_->drawable_height());
    runtime_->System<engine::UiSystem>();
    renderer_ = std::make_unique<engine::Renderer>(*runtime_);
  }

  void TearDown() override {
    renderer_.reset();
    runtime_.reset();
    window_.reset();
  }

  engine::Runtime& runtime() { return *runtime_; }
  engine::Renderer& renderer() { return *renderer_; }

  void LoadScene(const std::string& path, int frames = 3) {
    runtime_->LoadScene(path);
    for (int i = 0; i < frames; ++i)
      runtime_->RunFrame(1.0f / 60);
  }

  Picture Draw() {
    runtime_->RunFrame(1.0f / 60);
    int w = window_->drawable_width(), h = window_->drawable_height();
    renderer_->DrawFrame(w, h);
    return {w, h, renderer_->ReadPixels(w, h)};
  }

 protected:
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::Renderer> renderer_;
};

}  // namespace ironsink_test
