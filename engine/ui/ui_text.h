// What both kinds of text label share: the text, its colour (color_ of the graphic), font size
// and alignment. Every change of the text is traced as `text` with the node's path and the new
// text. The two kinds derive from this separately, so a lookup of one kind never finds the
// other.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/ui_graphic.h"

namespace engine {

// Where the text sits in its rectangle, row by row from the top-left; stored as its number.
enum class TextAlignment : std::int32_t {
  kTopLeft = 0,
  kTopCenter = 1,
  kTopRight = 2,
  kMiddleLeft = 3,
  kMiddleCenter = 4,
  kMiddleRight = 5,
  kBottomLeft = 6,
  kBottomCenter = 7,
  kBottomRight = 8,
};

class UiText : public UiGraphic {
 public:
  float font_size_ = 14;
  TextAlignment alignment_ = TextAlignment::kTopLeft;

  const std::string& text() const { return text_; }
  // Sets the text; a change is traced as `text` (`node`, `text`).
  void SetText(const std::string& text);

  // A label draws its glyphs when a window exists; headless it has no geometry.
  void BuildMesh(UiMesh& mesh) const override { mesh.Clear(); }

  template <class T>
  static void DescribeText(ClassBuilder<T>& c) {
    DescribeBase(c);
    c.Field("text_", &UiText::text_);
    c.Field("font_size_", &UiText::font_size_);
    c.Field("alignment_", &UiText::alignment_);
    c.Method("SetText", &UiText::SetText);
  }

 private:
  std::string text_;
};

}  // namespace engine
