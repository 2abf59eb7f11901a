#include "engine/ui/rich_text_label.h"

#include "engine/scene/class_table.h"

namespace engine {

std::string RichTextLabel::VisibleText() const {
  const std::string& t = text();
  if (!rich_text_) return t;
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '<') {
      // A tag runs to the next '>' with no '<' before it; an unclosed '<' is shown as is.
      std::size_t close = t.find('>', i + 1);
      std::size_t next_open = t.find('<', i + 1);
      if (close != std::string::npos && close > i + 1 && close < next_open) {
        i = close;
        continue;
      }
    }
    out += t[i];
  }
  return out;
}

IRONSINK_COMPONENT(RichTextLabel);

}  // namespace engine
