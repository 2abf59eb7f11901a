/*
 * Walks the scene's UI rectangles once and lists as JSON those with text to read or a button to
 * press. A rectangle must belong to an active node under a canvas and not fill the screen.
 * Positions are tested in the game's screen first, then shifted by the frame's corner into window
 * pixels.
 */
#include "app/web/shown_ui.h"

#include "engine/core/json.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/screen.h"

namespace app {
namespace {

// The text a node shows, or "" when it shows none.
std::string ShownText(const engine::Node& node) {
  if (auto* t = node.Get<engine::TextLabel>(); t && t->enabled() && t->color_.a > 0)
    return t->text();
  // Reached when no enabled, non-transparent plain label exists; such a label wins even with empty
  // text.
  if (auto* t = node.Get<engine::RichTextLabel>(); t && t->enabled() && t->color_.a > 0)
    return t->VisibleText();
  return "";
}

engine::Json RectJson(engine::Rect r) {
  return engine::Json::array({r.x, r.y, r.width, r.height});
}

}  // namespace

std::string ShownUiJson(engine::Runtime& runtime, engine::Rect frame) {
  const engine::Screen& screen = runtime.Service<engine::Screen>();
  const engine::Rect whole{0, 0, screen.size().x, screen.size().y};
  const engine::Rect safe = screen.safe_area();
  const float e = 0.5f;
  engine::Json items = engine::Json::array();
  for (engine::UiRect* rect : runtime.scene().FindAll<engine::UiRect>()) {
    const engine::Node& node = rect->node();
    if (!node.active_in_hierarchy() || !engine::Canvas::Nearest(node)) continue;
    const engine::Rect r = rect->PixelRect();
    // Half a pixel of slack absorbs layout rounding: on a 1280 wide screen, 0.3 to 1279.6 still
    // spans it.
    const bool background =
        r.x <= e && r.y <= e && r.x_max() >= whole.width - e && r.y_max() >= whole.height - e;
    if (background) continue;
    const std::string text = ShownText(node);
    const auto* button = node.Get<engine::Button>();
    const bool taps = button && button->enabled() && button->interactable_;
    // A button without text stays, with "" as its text; a disabled one with text becomes a
    // "label".
    if (text.empty() && !taps) continue;
    items.push_back({{"path", node.Path()},
                     {"kind", taps ? "button" : "label"},
                     {"text", text},
                     {"rect", RectJson({r.x + frame.x, r.y + frame.y, r.width, r.height})}});
  }
  engine::Json out = {
      {"frame", RectJson(frame)},
      {"safe", RectJson({safe.x + frame.x, safe.y + frame.y, safe.width, safe.height})},
      {"items", items}};
  return out.dump();
}

}  // namespace app
