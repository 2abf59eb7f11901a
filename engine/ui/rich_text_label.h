// The rich text label: its text may carry markup tags such as <b>, <color=#ff0000> or
// <size=40>, which style the text and are not shown. Screens do not gather this kind.
#pragma once

#include <string>

#include "engine/ui/ui_text.h"

namespace engine {

class RichTextLabel : public UiText {
 public:
  bool rich_text_ = true;    // markup tags are read; false shows them as written
  float outline_width_ = 0;  // 0 to 1 of the glyph size
  Color outline_color_{0, 0, 0, 1};

  // The characters shown: the text without its markup tags when rich_text_ is set.
  std::string VisibleText() const;

  static void Describe(ClassBuilder<RichTextLabel>& c) {
    DescribeText(c);
    c.Field("rich_text_", &RichTextLabel::rich_text_);
    c.Field("outline_width_", &RichTextLabel::outline_width_);
    c.Field("outline_color_", &RichTextLabel::outline_color_);
  }
};

}  // namespace engine
