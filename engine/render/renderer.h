// Draws a runtime's scene into the current OpenGL 3.3 core framebuffer, or into the game's
// screen framed in it with bars in the background colour around: every enabled camera
// from the lowest depth up into its viewport (the first clears to the background colour, the
// others only the depth), each showing the mesh renderers (the built-in shapes, or the run-time
// mesh of a MeshHolder on the same node) lit by one directional light, transparent ones after
// the opaque ones from back to front, and the particles; then the UI on top, root canvas by
// root canvas in sort order: images with their colour and fill, text labels, buttons. The
// cameras may draw at a lower resolution than the UI (SetSceneScale).
//
// What it draws comes from the runtime's DrawRegistry (draw_registry.h), in tree order.
// The window's runner calls DrawFrame after every RunFrame. Needs the GL context of an
// engine::Window current on the calling thread for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/shadow_method.h"

namespace engine {

class Runtime;

class RenderError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the last frame drew.
struct RenderStats {
  int cameras = 0;
  int mesh_instances = 0;  // mesh renderers and held meshes, over every camera
  int particles = 0;
  int ui_graphics = 0;  // images and other graphics with geometry
  int text_labels = 0;  // labels that showed text
  int draw_calls = 0;
};

class Renderer {
 public:
  // Throws RenderError when the context lacks an entry point or a shader does not build.
  // `shadows`: see SetShadowMethod.
  explicit Renderer(Runtime& runtime, ShadowMethod shadows = ShadowMethod::kAuto);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame into a framebuffer of `width` x `height` pixels.
  void DrawFrame(int width, int height);
  // The same with the game's screen at `screen` (framebuffer pixels from the bottom-left,
  // engine/view/screen_frame.h): the cameras' viewports and the UI lie in it, the rest is
  // cleared to the background colour.
  void DrawFrame(int width, int height, Rect screen);
  // The framebuffer's pixels as RGBA bytes, the top row first.
  std::vector<std::uint8_t> ReadPixels(int width, int height);
  // Waits until the GPU has done everything submitted so far.
  void Finish();

  // With false, a frame runs every step (the registry's lists, vertex and instance data, uploads,
  // state changes) but leaves out the draw calls themselves, so that a software rasterizer does
  // none of its work on the calling thread: for measuring the renderer's own CPU cost.
  void SetIssueDraws(bool issue);

  // The share of the game's screen's pixels per axis that the cameras draw (0.05 to 1, 1 to
  // begin with): below 1 they draw into a smaller picture, stretched over the screen before the
  // UI is drawn over it at the full resolution (engine/render/scene_resolution.h).
  void SetSceneScale(float scale);
  float scene_scale() const;

  // How the light's shadows are drawn (shadow_method.h). kAuto, the default, draws blobs on a
  // software rasterizer and the shadow map on any other driver.
  void SetShadowMethod(ShadowMethod method);
  // The method in effect: kMap or kBlobs.
  ShadowMethod shadow_method() const;

  const RenderStats& stats() const;
  Color background() const;
  void set_background(Color c);
  // Whether text labels can show (a font was found).
  bool has_font() const;
  // Whether the font shows every character of `text` with a glyph of its own.
  bool FontCovers(const std::string& text);
  // "OpenGL <version>, <renderer>".
  std::string description() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
