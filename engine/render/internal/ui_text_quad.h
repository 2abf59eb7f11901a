// A text label's picture placed in its rectangle: the text drawn at the label's font size
// times its node's vertical scale, wrapped at the rectangle's width, aligned by the label's
// alignment and put on whole pixels.
#pragma once

#include <string>

namespace engine {

class TextCache;
class UiBatches;
class UiText;

// Adds the quad of `shown` (the label's text, or a rich label's visible text) to `batches`;
// false when nothing shows (no rectangle, empty text, no size or no font).
bool AddTextQuad(const UiText& label, const std::string& shown, TextCache& text,
                 UiBatches& batches);

}  // namespace engine
