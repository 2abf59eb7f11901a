#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

namespace engine {
namespace {

// Sibling indices from the top: comparing two gives hierarchy order.
std::vector<std::size_t> HierarchyKey(const Node& node) {
  std::vector<std::size_t> key;
  for (const Node* n = &node; n; n = n->parent())
    key.push_back(n->sibling_index());
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), events_(*this) {
  runtime_.locate_on_screen = [this](const Node& n) { return LocateOnScreen(n); };
  runtime_.Service<Screen>().AddChangeListener([this] { Layout(); });
}

void UiSystem::AddCanvas(Canvas& canvas) {
  ++canvases_version_;
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  ++canvases_version_;
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<std::pair<std::vector<std::size_t>, Canvas*>> roots;
  for (Canvas* c : canvases_)
    if (c->is_active_and_enabled() && c->IsRoot()) roots.push_back({HierarchyKey(c->node()), c});
  std::sort(roots.begin(), roots.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  out.reserve(roots.size());
  for (auto& r : roots)
    out.push_back(r.second);
  return out;
}

void UiSystem::Layout() {
  std::vector<Canvas*> roots = RootCanvases();
  for (Canvas* c : roots)
    if (UiRect* r = c->node().Get<UiRect>()) r->SyncTree();
  laid_out_scene_ = &runtime_.scene();
  laid_out_structure_ = runtime_.scene().structure_version();
  laid_out_canvases_ = canvases_version_;
  laid_out_roots_.clear();
  for (Canvas* c : roots)
    laid_out_roots_.push_back(
        {c, c->node().position(), c->node().lossy_scale(), c->scale_factor()});
}

void UiSystem::LayoutWhereChanged() {
  if (laid_out_scene_ != &runtime_.scene() ||
      laid_out_structure_ != runtime_.scene().structure_version() ||
      laid_out_canvases_ != canvases_version_) {
    Layout();
    return;
  }
  // The same root canvases as in the last pass (a canvas that went away was removed first, so
  // all of them are alive). Their trees are apart, so each is laid out on its own: a canvas
  // that rides on a moving node is put back on the screen without touching the others.
  Vec2 screen = runtime_.Service<Screen>().size();
  for (RootFit& fit : laid_out_roots_) {
    Canvas& c = *fit.canvas;
    // Still a root canvas, so its scale factor is its own scaler's.
    CanvasScaler* scaler = c.node().Get<CanvasScaler>();
    float factor = scaler ? scaler->ScaleFor(screen) : 1.0f;
    if (c.node().position() == fit.position && c.node().lossy_scale() == fit.scale &&
        factor == fit.factor)
      continue;
    if (UiRect* r = c.node().Get<UiRect>()) r->SyncTree();
    fit = {&c, c.node().position(), c.node().lossy_scale(), c.scale_factor()};
  }
}

void UiSystem::HitTest(Vec2 point, std::vector<UiHit>& out) const {
  UiHitTest(RootCanvases(), point, out);
}

UiGraphic* UiSystem::TopmostAt(Vec2 point) const {
  HitTest(point, scratch_);
  return scratch_.empty() ? nullptr : scratch_.front().graphic;
}

std::optional<Vec2> UiSystem::LocateOnScreen(const Node& node) const {
  if (!node.active_in_hierarchy()) return std::nullopt;
  Vec2 screen = runtime_.Service<Screen>().size();
  Vec2 at;
  if (UiRect* r = node.Get<UiRect>()) {
    at = r->PixelCenter();
  } else if (Camera* cam = Camera::Main(runtime_.scene())) {
    Vec3 p = cam->WorldToScreen(node.position(), screen);
    if (p.z <= 0) return std::nullopt;
    at = {p.x, p.y};
  } else {
    at = {node.position().x, node.position().y};
  }
  if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) return std::nullopt;
  return at;
}

void UiSystem::Animate(float) {
  LayoutWhereChanged();
  events_.Process(runtime_.input());
}

}  // namespace engine
