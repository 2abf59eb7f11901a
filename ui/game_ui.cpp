/*
 * Switches the in-game UI's parts on and off: the whole UI, the wait screen, one panel at a time,
 * and the two faces of a lock button.
 */
#include "ui/game_ui.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "flow/game_view.h"

IRONSINK_COMPONENT(GameUI);

void GameUI::LockButton::UpdateView(const engine::Scene& scene) {
  // Without a condition the button counts as unlocked. Exactly one of the two buttons is then made
  // active.
  const bool permit = PermitUnLock ? PermitUnLock() : true;
  if (engine::Button* on = scene.Resolve(btn_on_)) on->node().SetActive(permit);
  if (engine::Button* off = scene.Resolve(btn_off_)) off->node().SetActive(!permit);
}

void GameUI::SetGameView(GameView* obj) {
  game_view_ = obj;
}

void GameUI::Init() {
  if (IsSetuped()) return;
  SetupUI();
  size_ = node().Find("UI/Canvas/Size");
}

void GameUI::SetVisibleUI(bool active) {
  node().Find("UI")->SetActive(active);
}

void GameUI::SetVisibleWaitScreen(bool active) {
  // The wait screen is under CanvasFront, so VisibleChildByName, which works on Canvas/Size, does
  // not hide it.
  node().Find("UI/CanvasFront/Size/WaitScreen")->SetActive(active);
}

engine::Node* GameUI::VisibleChildByName(const std::string& child_name) {
  engine::Node* size = Resolve(size_);
  if (!size) return nullptr;
  // All panels go dark before the lookup, so an unknown name leaves none showing.
  for (std::size_t i = 0; i < size->child_count(); ++i)
    size->child(i)->SetActive(false);
  engine::Node* found = size->Find(child_name);
  if (!found) return nullptr;
  found->SetActive(true);
  return found;
}
