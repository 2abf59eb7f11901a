#include "ui/game_ui.h"

#include "engine/scene/node.h"
#include "engine/ui/button.h"

IRONSINK_COMPONENT(GameUI);

void GameUI::LockButton::UpdateView() {
  const bool permit = PermitUnLock ? PermitUnLock() : true;
  if (btn_on_) btn_on_->node().SetActive(permit);
  if (btn_off_) btn_off_->node().SetActive(!permit);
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
  node().Find("UI/CanvasFront/Size/WaitScreen")->SetActive(active);
}

engine::Node* GameUI::VisibleChildByName(const std::string& child_name) {
  for (std::size_t i = 0; i < size_->child_count(); ++i)
    size_->child(i)->SetActive(false);
  engine::Node* found = size_->Find(child_name);
  if (!found) return nullptr;
  found->SetActive(true);
  return found;
}
