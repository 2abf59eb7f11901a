/*
 * Walks the nodes under each active root canvas depth first, collects the graphics whose rectangle
 * holds the point, and sorts them topmost first. A Frame carries world transform, parent size and
 * sort order down the recursion, so no node has to climb its ancestors. One Walker serves all the
 * roots, which keeps its order counter rising from one root to the next. The walk does not sync
 * the layout, so the nodes must already be placed.
 */
#include "engine/ui/ui_hit_test.h"

#include <algorithm>

#include "engine/math/quaternion.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

// The world transform and the rectangle size of the node being walked, carried down so that
// each node costs the same whatever its depth.
struct Frame {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  // Size of the parent's rectangle, against which SizeIn resolves this node's anchors; zero for a
  // root canvas.
  Vec2 size;
  int sort_order;
};

struct Walker {
  Vec2 point;
  std::vector<UiHit>& out;
  int order = 0;

  void Walk(const Node& node, const Frame& frame) {
    UiRect* rect = nullptr;
    UiGraphic* graphics[4];
    int graphic_count = 0;
    int sort_order = frame.sort_order;
    for (std::size_t i = 0; i < node.component_count(); ++i) {
      Component* c = node.component(i);
      if (auto* r = dynamic_cast<UiRect*>(c)) {
        if (!rect) rect = r;
      } else if (auto* g = dynamic_cast<UiGraphic*>(c)) {
        if (graphic_count < 4) graphics[graphic_count++] = g;
      } else if (auto* canvas = dynamic_cast<Canvas*>(c);
                 canvas && canvas->enabled() && canvas->own_sort_order_) {
        // Applies to this node's own graphics as well, since they are tested after the component
        // loop, and passes to the children through their Frame.
        sort_order = canvas->sort_order_;
      }
    }
    Vec2 size = rect ? rect->SizeIn(frame.size) : Vec2{};
    if (graphic_count > 0 && rect) {
      Vec2 pivot = rect->pivot();
      // The node's position is its pivot point: at x 300 with width 100, pivot 0.5 and scale 2,
      // the left edge is 200 and the width 200.
      Rect px{frame.position.x - pivot.x * size.x * frame.scale.x,
              frame.position.y - pivot.y * size.y * frame.scale.y, size.x * frame.scale.x,
              size.y * frame.scale.y};
      if (px.Contains(point))
        for (int i = 0; i < graphic_count; ++i)
          if (graphics[i]->takes_hits_ && graphics[i]->enabled())
            out.push_back({graphics[i], sort_order, order});
    }
    // Counted once per node and before its children, so they rank above it.
    ++order;
    for (std::size_t i = 0; i < node.child_count(); ++i) {
      const Node& child = *node.child(i);
      if (!child.active_in_hierarchy()) continue;
      Frame next{frame.position + frame.rotation.Rotate(child.local_position().Scaled(frame.scale)),
                 frame.rotation * child.local_rotation(), frame.scale.Scaled(child.local_scale()),
                 size, sort_order};
      Walk(child, next);
    }
  }
};

}  // namespace

void UiHitTest(const std::vector<Canvas*>& roots, Vec2 point, std::vector<UiHit>& out) {
  out.clear();
  Walker walker{point, out};
  for (Canvas* root : roots) {
    if (!root->is_active_and_enabled()) continue;
    const Node& n = root->node();
    walker.Walk(n, {n.position(), n.rotation(), n.lossy_scale(), {}, root->sort_order_});
  }
  // Graphics on one node tie on both keys; the stable sort leaves them in component order.
  std::stable_sort(out.begin(), out.end(), [](const UiHit& a, const UiHit& b) {
    if (a.sort_order != b.sort_order) return a.sort_order > b.sort_order;
    return a.order > b.order;
  });
}

}  // namespace engine
