/*
 * Stores a label's new text, then traces it; equal text is dropped, and without a runtime nothing
 * is traced.
 */
#include "engine/ui/ui_text.h"

#include "engine/core/json.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"

namespace engine {

void UiText::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  if (has_runtime()) runtime().TraceEvent("text", {{"node", node().Path()}, {"text", text_}});
}

}  // namespace engine
