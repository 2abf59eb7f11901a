#include "engine/ui/ui_hit_test.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

void Walk(const Node& node, int sort_order, Vec2 point, int& order, std::vector<UiHit>& out) {
  if (!node.active_in_hierarchy()) return;
  for (std::size_t i = 0; i < node.component_count(); ++i) {
    Component* c = node.component(i);
    if (auto* canvas = dynamic_cast<Canvas*>(c);
        canvas && canvas->enabled() && canvas->override_sorting_)
      sort_order = canvas->sort_order_;
  }
  for (std::size_t i = 0; i < node.component_count(); ++i) {
    auto* g = dynamic_cast<UiGraphic*>(node.component(i));
    if (g && g->TakesHits() && g->Contains(point)) out.push_back({g, sort_order, order});
  }
  ++order;
  for (std::size_t i = 0; i < node.child_count(); ++i)
    Walk(*node.child(i), sort_order, point, order, out);
}

}  // namespace

void UiHitTest(const std::vector<Canvas*>& roots, Vec2 point, std::vector<UiHit>& out) {
  out.clear();
  int order = 0;
  for (Canvas* root : roots) {
    if (!root->is_active_and_enabled()) continue;
    Walk(root->node(), root->sort_order_, point, order, out);
  }
  std::stable_sort(out.begin(), out.end(), [](const UiHit& a, const UiHit& b) {
    if (a.sort_order != b.sort_order) return a.sort_order > b.sort_order;
    return a.order > b.order;
  });
}

}  // namespace engine
