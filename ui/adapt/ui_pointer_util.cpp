/*
 * Answers whether and which UI elements lie under the pointer by running the UI system's hit test
 * at the current pointer position; nothing is kept between calls.
 */
#include "ui/adapt/ui_pointer_util.h"

#include "engine/loop/runtime.h"
#include "engine/ui/ui_system.h"

namespace UI {

bool UIPointerUtil::IsPointerOverUIObject(engine::Runtime& runtime) {
  if (!runtime.FindSystem<engine::UiSystem>()) return false;
  return !GetPointerOverUIObjects(runtime).empty();
}

std::vector<engine::UiHit> UIPointerUtil::GetPointerOverUIObjects(engine::Runtime& runtime) {
  std::vector<engine::UiHit> hits;
  engine::UiSystem* ui = runtime.FindSystem<engine::UiSystem>();
  if (!ui) return hits;
  ui->HitTest(runtime.input().PointerPosition(), hits);
  return hits;
}

}  // namespace UI
