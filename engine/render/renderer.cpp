/*
 * Draws a frame by running the passes in a fixed order: clear, gather the meshes, then for each
 * camera the opaque meshes, sky, transparent meshes and particles, and last the UI over it all.
 * Both DrawFrame overloads end in Impl::Draw, which reads the settings the setters left in Impl
 * and refills the statistics. Construction loads the GL entry points and makes the passes at once,
 * so an OpenGL context must already be current. ReadPixels fetches the result from whatever
 * framebuffer is bound for reading.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/loop/runtime.h"
#include "engine/math/matrix.h"
#include "engine/render/draw_registry.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/mesh_pass.h"
#include "engine/render/internal/particle_pass.h"
#include "engine/render/internal/scene_target.h"
#include "engine/render/internal/sky_pass.h"
#include "engine/render/internal/sprite_textures.h"
#include "engine/render/internal/text_cache.h"
#include "engine/render/internal/ui_pass.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"

namespace engine {

struct Renderer::Impl {
  Runtime& runtime;
  DrawRegistry& registry;
  // Declared before the passes, which keep references to it: members are destroyed in reverse
  // order, so they can still call GL while they delete their objects. Likewise `ui` goes before
  // the `text` and `sprites` it uses.
  gl::Functions gl;
  std::string description;
  std::string driver;  // GL_RENDERER
  ShadowMethod shadow_method = ShadowMethod::kMap;
  RenderStats stats;
  Color background{0.52f, 0.74f, 0.93f, 1};
  std::int64_t frame = 0;
  bool issue_draws = true;
  float scene_scale = 1;

  // Made once the entry points are loaded; their destructors delete what they made.
  std::unique_ptr<TextCache> text;
  std::unique_ptr<SpriteTextures> sprites;
  std::unique_ptr<MeshPass> meshes;
  std::unique_ptr<ParticlePass> particles;
  std::unique_ptr<SkyPass> sky;
  std::unique_ptr<UiPass> ui;
  std::unique_ptr<SceneTarget> scene_target;  // made on the first frame drawn below scale 1

  std::vector<Camera*> cameras;  // scratch, kept between frames

  Impl(Runtime& r, ShadowMethod shadows) : runtime(r), registry(r.Service<DrawRegistry>()) {
    std::string missing = gl.Load();
    if (!missing.empty())
      throw RenderError("render: the OpenGL context lacks " + missing +
                        " (OpenGL 3.3 core is needed)");
    const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const char* name = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    driver = name ? name : "?";
    description = std::string("OpenGL ") + (version ? version : "?") + ", " + driver;
    meshes = std::make_unique<MeshPass>(gl, runtime.log());
    // Needs `driver` and `meshes` from above: the choice depends on the one and is handed to the
    // other.
    UseShadowMethod(shadows);
    particles = std::make_unique<ParticlePass>(gl);
    sky = std::make_unique<SkyPass>(gl);
    sprites = std::make_unique<SpriteTextures>(gl, runtime.assets(), runtime.log());
    text = std::make_unique<TextCache>(gl, runtime.log());
    ui = std::make_unique<UiPass>(gl, *text, *sprites);
  }

  void UseShadowMethod(ShadowMethod wanted) {
    shadow_method = ChooseShadowMethod(wanted, driver);
    meshes->set_shadow_method(shadow_method);
  }

  // Every camera into its viewport of a screen of `size` pixels whose bottom-left is at
  // `ox, oy` in the framebuffer bound, with the shape of the game's screen `shape`.
  void DrawCameras(int ox, int oy, Vec2 size, Vec2 shape) {
    // Stays true past cameras skipped for an empty viewport, so the sky goes to the first camera
    // that covers pixels.
    bool first = true;
    for (Camera* camera : cameras) {
      Rect px = camera->PixelViewport(size);
      px.x += static_cast<float>(ox);
      px.y += static_cast<float>(oy);
      // Rounds outwards so that viewports meeting at a fraction of a pixel leave no gap: 10.5 to
      // 20.5 becomes x = 10 and w = 11.
      int x = static_cast<int>(std::floor(px.x)), y = static_cast<int>(std::floor(px.y));
      int w = static_cast<int>(std::ceil(px.x_max())) - x;
      int h = static_cast<int>(std::ceil(px.y_max())) - y;
      if (w <= 0 || h <= 0) continue;
      gl.Viewport(x, y, w, h);
      // A clear ignores the viewport but obeys the scissor box, which confines the depth clear
      // below to this camera's part.
      gl.Enable(GL_SCISSOR_TEST);
      gl.Scissor(x, y, w, h);
      // Without this, depth left by an earlier camera would hide this one's meshes where they
      // overlap. The colour is kept, so later cameras paint over earlier ones.
      if (!first) gl.Clear(GL_DEPTH_BUFFER_BIT);
      // The aspect comes from the unscaled screen because scaled sizes are rounded: 101 x 51 at
      // half scale is 51 x 26, a slightly different shape.
      Mat4 vp = camera->ProjectionMatrix(camera->Aspect(shape)) * camera->ViewMatrix();
      meshes->DrawOpaque(*camera, vp, issue_draws, stats);
      // The sky behind the opaque meshes and in front of nothing: it fills only what they left.
      if (first) sky->Draw(registry, issue_draws, stats);
      first = false;
      meshes->DrawTransparent(*camera, issue_draws, stats);
      particles->Draw(registry, *camera, vp, issue_draws, stats);
      ++stats.cameras;
    }
  }

  // `area`: the game's screen in the framebuffer; the rest is bars in the background colour.
  void Draw(int width, int height, Rect area) {
    // Reset ahead of the early returns, so a frame with no area reports zeros and not the previous
    // frame's counts.
    stats = {};
    ++frame;
    if (width <= 0 || height <= 0) return;
    registry.Order();
    const int ax = static_cast<int>(area.x), ay = static_cast<int>(area.y);
    const int aw = static_cast<int>(area.width), ah = static_cast<int>(area.height);
    Vec2 size{static_cast<float>(aw), static_cast<float>(ah)};
    cameras = registry.cameras();
    // Cameras with a lower depth draw first and so end up underneath; equal depths keep the
    // registry's order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
    gl.Disable(GL_CULL_FACE);
    gl.DepthFunc(GL_LEQUAL);
    // Clears obey the scissor test and the depth mask, so both are put back before the clear,
    // which must reach the bars as well.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(background.r, background.g, background.b, 1);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Runs once for all cameras, with the position of the one that draws first, or the origin if
    // there is none.
    meshes->Gather(registry, frame, cameras.empty() ? Vec3{} : cameras.front()->node().position());
    if (aw <= 0 || ah <= 0) return;
    // Below scale 1 the scene goes into a smaller picture of its own, stretched over the screen.
    const int sw = std::max(1, static_cast<int>(std::lround(aw * scene_scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(ah * scene_scale)));
    // On a tiny screen rounding can undo the scale, and the detour is skipped: 3 x 2 pixels at 0.9
    // are still 3 x 2.
    if (scene_scale < 1 && (sw < aw || sh < ah)) {
      if (!scene_target) scene_target = std::make_unique<SceneTarget>(gl);
      scene_target->Begin(sw, sh, background.r, background.g, background.b);
      DrawCameras(0, 0, {static_cast<float>(sw), static_cast<float>(sh)}, size);
      // DrawCameras leaves the scissor box of its last camera on, which would cut off the
      // stretched picture.
      gl.Disable(GL_SCISSOR_TEST);
      scene_target->End();
      scene_target->Show(ax, ay, aw, ah, issue_draws, stats);
      gl.Viewport(0, 0, width, height);
    } else {
      DrawCameras(ax, ay, size, size);
    }
    gl.Disable(GL_SCISSOR_TEST);
    ui->Draw(registry, ax, ay, aw, ah, issue_draws, stats);
    gl.BindVertexArray(0);
    meshes->EndFrame(frame);
    // Follows the UI pass, whose lookups stamp the labels in use with the current frame number.
    text->EndFrame();
  }
};

Renderer::Renderer(Runtime& runtime, ShadowMethod shadows)
    : impl_(std::make_unique<Impl>(runtime, shadows)) {}

Renderer::~Renderer() = default;

void Renderer::DrawFrame(int width, int height) {
  impl_->Draw(width, height, {0, 0, static_cast<float>(width), static_cast<float>(height)});
}

void Renderer::DrawFrame(int width, int height, Rect screen) {
  const Rect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // Whole pixels inside the framebuffer.
  const float x = std::clamp(std::round(screen.x), 0.0f, whole.width);
  const float y = std::clamp(std::round(screen.y), 0.0f, whole.height);
  // Limited to what is left beside x: in a framebuffer 800 wide, a screen at 700 with width 200
  // gets 100.
  const float w = std::clamp(std::round(screen.width), 0.0f, whole.width - x);
  const float h = std::clamp(std::round(screen.height), 0.0f, whole.height - y);
  impl_->Draw(width, height, {x, y, w, h});
}

std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) {
  // Negative sizes count as 0, which gives an empty result before any GL call.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(0, width)) *
                                   std::max(0, height) * 4);
  if (pixels.empty()) return pixels;
  auto& gl = impl_->gl;
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL gives the bottom row first.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> line(row);
  // Swaps rows from both ends inwards. With height 5, rows 0 and 1 change places with 4 and 3, and
  // the middle row stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + y * row;
    std::uint8_t* b = pixels.data() + (height - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  // The picture is opaque whatever alpha the blending left in the framebuffer.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
  return pixels;
}

void Renderer::Finish() {
  impl_->gl.Finish();
}

// With false, the sky and UI passes still set their state and count their draw calls; just the GL
// draws are left out.
void Renderer::SetIssueDraws(bool issue) {
  impl_->issue_draws = issue;
}

void Renderer::SetSceneScale(float scale) {
  // Clamping would let NaN through, so values that are not finite become 1. Of the others, 0
  // becomes 0.05 and 2 becomes 1.
  impl_->scene_scale = std::isfinite(scale) ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
}

float Renderer::scene_scale() const {
  return impl_->scene_scale;
}

void Renderer::SetShadowMethod(ShadowMethod method) {
  impl_->UseShadowMethod(method);
}

ShadowMethod Renderer::shadow_method() const {
  return impl_->shadow_method;
}

// Refers to the live counters, which the next DrawFrame resets; copy them to compare frames.
const RenderStats& Renderer::stats() const {
  return impl_->stats;
}

Color Renderer::background() const {
  return impl_->background;
}

// The alpha of `c` has no effect on the clear, which uses 1.
void Renderer::set_background(Color c) {
  impl_->background = c;
}

bool Renderer::has_font() const {
  return impl_->text && impl_->text->has_font();
}

bool Renderer::FontCovers(const std::string& text) {
  return impl_->text && impl_->text->Covers(text);
}

std::string Renderer::description() const {
  return impl_->description;
}

}  // namespace engine
