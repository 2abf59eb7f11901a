/*
 * Gathers the home screen's controls and its three area nodes on the first Init, and switches the
 * UI and wait screen by path.
 */
#include "ui/home_ui.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "flow/game_view.h"

IRONSINK_COMPONENT(HomeUI);

void HomeUI::Init() {
  // SetupUI sets this flag, so a repeated Init keeps the nodes already found.
  if (IsSetuped()) return;
  SetupUI();
  ui_center_ = node().Find("UI/Canvas/Size/Center");
  ui_right_ = node().Find("UI/Canvas/Size/Right");
  ui_left_ = node().Find("UI/Canvas/Size/Left");
}

void HomeUI::SetGameView(GameView* obj) {
  game_view_ = obj;
}

void HomeUI::SetVisibleUI(bool active) {
  node().Find("UI")->SetActive(active);
}

void HomeUI::SetVisibleWaitScreen(bool active) {
  node().Find("UI/CanvasFront/Size/WaitScreen")->SetActive(active);
}
