/*
 * Finds a canvas's place in its nesting by walking up the parent nodes, and fits a root canvas's
 * rectangle to the screen. The walks skip disabled canvases, so disabling an outer one can turn an
 * inner one into a root. UiRect calls FitToScreen while syncing; the canvas itself joins the UI
 * system on enable and leaves it on disable.
 */
#include "engine/ui/canvas.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"

namespace engine {

Canvas* Canvas::Nearest(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (Canvas* c = n->Get<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

bool Canvas::IsRoot() const {
  Node* parent = node().parent();
  return !parent || !Nearest(*parent);
}

Canvas* Canvas::root_canvas() {
  Canvas* root = this;
  // Goes all the way up without an early exit: the last enabled canvas met is the outermost.
  for (Node* n = node().parent(); n; n = n->parent())
    if (Canvas* c = n->Get<Canvas>(); c && c->enabled()) root = c;
  return root;
}

int Canvas::effective_sort_order() {
  // A nested canvas of order 5 under a root of order 2 gives 2, or 5 once own_sort_order_ is set.
  for (Node* n = &node(); n; n = n->parent())
    if (Canvas* c = n->Get<Canvas>(); c && c->enabled() && (c->own_sort_order_ || c->IsRoot()))
      return c->sort_order_;
  return sort_order_;
}

CanvasScaler* Canvas::scaler() {
  return root_canvas()->node().Get<CanvasScaler>();
}

float Canvas::scale_factor() {
  CanvasScaler* s = scaler();
  if (!s || !has_runtime()) return 1;
  return s->ScaleFor(runtime().Service<Screen>().size());
}

void Canvas::FitToScreen(UiRect& rect) {
  if (!has_runtime()) return;
  Vec2 screen = runtime().Service<Screen>().size();
  float s = scale_factor();
  Vec2 centre{0.5f, 0.5f};
  rect.anchor_min_ = rect.anchor_max_ = rect.pivot_ = centre;
  // The size is in canvas units: a 1920x1080 screen at scale 1.5 gives 1280x720, which the node's
  // scale turns back into pixels.
  rect.size_delta_ = screen / s;
  // Write the node only on a change: every write marks the whole subtree as moved.
  Node& n = node();
  Vec3 parent_scale = n.parent() ? n.parent()->lossy_scale() : Vec3::One();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  // Divides the parent's scale out so that the world scale comes to `s`: 1.5 under a parent scaled
  // by 3 gives 0.5. A zero parent scale gives 0 instead of a division by zero.
  Vec3 local_scale{div(s, parent_scale.x), div(s, parent_scale.y), div(1, parent_scale.z)};
  if (n.local_scale() != local_scale) n.SetLocalScale(local_scale);
  Vec3 world{screen.x * 0.5f, screen.y * 0.5f, 0};
  Vec3 now = n.position();
  // The tolerance keeps rounding in the computed world position from causing a write at every
  // sync.
  if (std::fabs(now.x - world.x) > 1e-3f || std::fabs(now.y - world.y) > 1e-3f ||
      std::fabs(now.z) > 1e-3f)
    n.SetPosition(world);
}

void Canvas::HandleCreate() {
  if (!node().Get<UiRect>()) node().AddComponent<UiRect>();
}

void Canvas::HandleEnable() {
  if (!has_runtime()) return;
  UiSystem& ui = runtime().System<UiSystem>();
  ui.AddCanvas(*this);
  if (UiRect* r = node().Get<UiRect>()) r->SyncTree();
}

void Canvas::HandleDisable() {
  if (!has_runtime()) return;
  if (UiSystem* ui = runtime().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

IRONSINK_COMPONENT(Canvas);

}  // namespace engine
