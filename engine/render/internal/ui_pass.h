// The UI of a frame, over the 3D view: every registered graphic under an enabled root canvas,
// ordered by its canvas's sort order and, within one order, by the tree (so later in the
// hierarchy is on top); text labels as their text's picture, other graphics as their mesh
// (images with their sprite's picture), in as few draws as texture changes allow.
#pragma once

#include <vector>

#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"
#include "engine/render/internal/stream_vertices.h"
#include "engine/render/internal/ui_batches.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class DrawRegistry;
class SpriteTextures;
class TextCache;
class UiGraphic;
struct RenderStats;

class UiPass {
 public:
  UiPass(gl::Functions& gl, TextCache& text, SpriteTextures& sprites);

  // Draws into the `width` x `height` pixels of the screen at (x, y) in the framebuffer; with
  // `issue_draws` false, everything but the draw calls.
  void Draw(const DrawRegistry& registry, int x, int y, int width, int height, bool issue_draws,
            RenderStats& stats);

 private:
  struct Item {
    int sort_order;
    const UiGraphic* graphic;
  };

  // The graphics that show, in drawing order.
  void Order(const DrawRegistry& registry);
  void Build(RenderStats& stats);

  gl::Functions& gl_;
  TextCache& text_;
  SpriteTextures& sprites_;
  ShaderProgram program_;
  GLint screen_, texture_;
  StreamVertices vertex_array_;

  // Scratch, kept between frames.
  std::vector<Item> items_;
  UiBatches batches_;
  UiMesh mesh_;
};

}  // namespace engine
