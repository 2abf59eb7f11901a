// The UI hit test: every graphic under a pixel point over the given root canvases, topmost
// first. A graphic counts when it takes hits (enabled, on an active node, takes_hits_ set) and
// its rectangle holds the point. Topmost: higher canvas sort order first; within one order,
// later in the hierarchy first (children over their parent, later siblings over earlier ones,
// later root canvases over earlier ones).
#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace engine {

class Canvas;
class UiGraphic;

struct UiHit {
  UiGraphic* graphic = nullptr;
  int sort_order = 0;
  int order = 0;  // place in the hierarchy walk; larger is later
};

// `roots` in hierarchy order. `out` is cleared first.
void UiHitTest(const std::vector<Canvas*>& roots, Vec2 point, std::vector<UiHit>& out);

}  // namespace engine
