#include "engine/render/internal/ui_pass.h"

#include <algorithm>

#include "engine/math/matrix.h"
#include "engine/render/draw_registry.h"
#include "engine/render/internal/sprite_textures.h"
#include "engine/render/internal/ui_text_quad.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

// The sort order `node` draws in, or false when no enabled canvas holds it. The enabled
// canvases from the node up decide it: the first that sets its own order or is the
// outermost (the root) gives it (Canvas::effective_sort_order of the nearest canvas).
bool CanvasSortOrder(const Node& node, int& sort_order) {
  const Canvas* chosen = nullptr;
  const Canvas* outermost = nullptr;
  for (const Node* n = &node; n; n = n->parent()) {
    const Canvas* c = n->Get<Canvas>();
    if (!c || !c->enabled()) continue;
    if (!chosen && c->own_sort_order_) chosen = c;
    outermost = c;
  }
  if (!outermost) return false;
  sort_order = (chosen ? chosen : outermost)->sort_order_;
  return true;
}

}  // namespace

UiPass::UiPass(gl::Functions& gl, TextCache& text, SpriteTextures& sprites)
    : gl_(gl),
      text_(text),
      sprites_(sprites),
      program_(gl, kUiShader),
      screen_(program_.Uniform("u_screen")),
      texture_(program_.Uniform("u_texture")),
      vertex_array_(gl, sizeof(UiVertexData), {{0, 2, 0}, {1, 2, 8}, {2, 4, 16}}) {}

void UiPass::Order(const DrawRegistry& registry) {
  items_.clear();
  for (const UiGraphic* g : registry.ui_graphics()) {
    const Node& node = g->node();
    // A node draws its first graphic only.
    if (node.Get<UiGraphic>() != g) continue;
    int sort_order = 0;
    if (!CanvasSortOrder(node, sort_order)) continue;
    items_.push_back({sort_order, g});
  }
  // The registry's order is the tree's, which stays within one sort order.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.sort_order < b.sort_order; });
}

void UiPass::Build(RenderStats& stats) {
  batches_.Clear();
  for (const Item& item : items_) {
    const UiGraphic& g = *item.graphic;
    if (const auto* t = dynamic_cast<const TextLabel*>(&g)) {
      if (AddTextQuad(*t, t->text(), text_, batches_)) ++stats.text_labels;
      continue;
    }
    if (const auto* t = dynamic_cast<const RichTextLabel*>(&g)) {
      if (AddTextQuad(*t, t->rich_text_ ? t->VisibleText() : t->text(), text_, batches_))
        ++stats.text_labels;
      continue;
    }
    mesh_.Clear();
    g.BuildMesh(mesh_);
    if (mesh_.indices.empty()) continue;
    GLuint texture = sprites_.white();
    if (const auto* image = dynamic_cast<const Image*>(&g))
      texture = sprites_.Get(image->sprite_.get());
    const Node& node = g.node();
    Mat4 m = Mat4::TranslationRotationScale(node.position(), node.rotation(), node.lossy_scale());
    batches_.Use(texture);
    for (std::uint32_t idx : mesh_.indices) {
      if (idx >= mesh_.vertices.size()) continue;
      const UiVertex& v = mesh_.vertices[idx];
      Vec3 p = m.TransformPoint({v.position.x, v.position.y, 0});
      batches_.Add({p.x, p.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    }
    ++stats.ui_graphics;
  }
}

void UiPass::Draw(const DrawRegistry& registry, int x, int y, int width, int height,
                  bool issue_draws, RenderStats& stats) {
  Order(registry);
  Build(stats);
  const std::vector<UiVertexData>& vertices = batches_.vertices();
  if (vertices.empty()) return;
  // The UI's pixels are the screen's, which lies at (x, y) in the framebuffer; the viewport
  // clips what reaches past it.
  gl_.Viewport(x, y, width, height);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  gl_.Uniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
  gl_.Uniform1i(texture_, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  vertex_array_.Upload(vertices);
  for (const UiBatch& b : batches_.batches()) {
    if (b.count == 0) continue;
    gl_.BindTexture(GL_TEXTURE_2D, b.texture);
    if (issue_draws) gl_.DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats.draw_calls;
  }
}

}  // namespace engine
