// The standard UI text label: plain text. Screens gather labels of this kind only.
#pragma once

#include "engine/ui/ui_text.h"

namespace engine {

class TextLabel : public UiText {
 public:
  static void Describe(ClassBuilder<TextLabel>& c) { DescribeText(c); }
};

}  // namespace engine
