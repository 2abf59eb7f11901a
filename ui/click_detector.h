// A UI graphic that draws nothing but still takes clicks over its rectangle.
#pragma once

#include "engine/ui/ui_graphic.h"

class ClickDetector : public engine::UiGraphic {
 public:
  void BuildMesh(engine::UiMesh& mesh) const override { mesh.Clear(); }

  static void Describe(engine::ClassBuilder<ClickDetector>& c) { DescribeBase(c); }
};
