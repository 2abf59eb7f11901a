/*
 * Runs the debug overlay by switching between panels under one container node. The button handlers
 * log a line and then choose the panel through VisibleChildByName; only the restart handler also
 * acts on the game. Whether the canvas shows at all is decided on enabling, from the display_ flag
 * shared by the whole program.
 */
#include "ui/debug_ui.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "flow/app.h"
#include "flow/game_main.h"
#include "ui/dev_top.h"

IRONSINK_COMPONENT(DebugUI);

void DebugUI::Describe(engine::ClassBuilder<DebugUI>& c) {
  c.Field("app_", &DebugUI::app_);
  c.Field("devtop_", &DebugUI::devtop_);
  c.Field("game_main_", &DebugUI::game_main_);
  c.Field("canvas_", &DebugUI::canvas_);
  c.Field("size_", &DebugUI::size_);
  c.Field("buttons_", &DebugUI::buttons_);
  c.Field("popup_ui1_", &DebugUI::popup_ui1_);
  c.Field("popup_ui2_", &DebugUI::popup_ui2_);
  c.Method("OnOpenPopup1", &DebugUI::OnOpenPopup1);
  c.Method("OnOpenPopup2", &DebugUI::OnOpenPopup2);
  c.Method("ClosePopup", &DebugUI::ClosePopup);
  c.Method("OnRestart", &DebugUI::OnRestart);
  c.Method("OnBackHome", &DebugUI::OnBackHome);
  c.Method("OnBackSuccess", &DebugUI::OnBackSuccess);
  c.Method("OnBackFail", &DebugUI::OnBackFail);
  c.Method("OnStartDevTop", &DebugUI::OnStartDevTop);
  c.Method("Init", &DebugUI::Init);
  c.Method("ClearAll", &DebugUI::ClearAll);
}

void DebugUI::Init() {
  // Either node may be absent; the other is still hidden.
  if (engine::Node* n = node().Find("Canvas/Size/ButtonSwitch")) n->SetActive(false);
  if (engine::Node* n = node().Find("Canvas/Size/Popup")) n->SetActive(false);
}

void DebugUI::ClearAll() {
  node().SetActive(false);
}

bool DebugUI::IsShowPopup() const {
  // This asks for each popup's own active flag, and an unbound popup counts as not shown.
  engine::Node* popup1 = Resolve(popup_ui1_);
  engine::Node* popup2 = Resolve(popup_ui2_);
  return (popup1 && popup1->active_self()) || (popup2 && popup2->active_self());
}

engine::Node* DebugUI::VisibleChildByName(const std::string& child_name) {
  engine::Node* size = Resolve(size_);
  if (!size) return nullptr;
  // Hiding comes before the lookup, so at most one panel is left showing, and a name that matches
  // no child leaves the container blank and returns null.
  for (std::size_t i = 0; i < size->child_count(); ++i)
    size->child(i)->SetActive(false);
  if (child_name == "all") return nullptr;
  engine::Node* found = size->Find(child_name);
  if (!found) return nullptr;
  found->SetActive(true);
  return found;
}

void DebugUI::HandleEnable() {
  engine::Node* canvas = Resolve(canvas_);
  if (!canvas) {
    // Without a canvas there is nothing to show, so the node switches itself off again.
    node().SetActive(false);
    return;
  }
  // The overlay reads the flag only here, so a toggle made while it is enabled takes effect at its
  // next enabling.
  canvas->SetActive(display_);
}

void DebugUI::OnOpenPopup1() {
  runtime().log().Info("ポップアップUI1枚目表示処理");
  VisibleChildByName("Popup");
}

void DebugUI::OnOpenPopup2() {
  runtime().log().Info("ポップアップUI2枚目表示処理");
  VisibleChildByName("Popup2");
}

void DebugUI::ClosePopup() {
  runtime().log().Info("ポップアップUI終了処理");
  VisibleChildByName("Buttons");
}

void DebugUI::OnRestart() {
  runtime().log().Info("リスタートボタン処理");
  // With no game bound the restart is skipped, yet the button panel still comes back.
  if (auto* game_main = Resolve(game_main_)) game_main->Restart();
  VisibleChildByName("Buttons");
}

void DebugUI::OnBackHome() {
  runtime().log().Info("ホーム画面遷移ボタン処理");
  VisibleChildByName("Buttons");
}

void DebugUI::OnBackSuccess() {
  runtime().log().Info("成功画面遷移ボタン処理");
  VisibleChildByName("Buttons");
}

void DebugUI::OnBackFail() {
  runtime().log().Info("失敗画面遷移ボタン処理");
  VisibleChildByName("Buttons");
}

void DebugUI::OnStartDevTop() {
  runtime().log().Info("開発用メニュー起動ボタン処理");
  VisibleChildByName("all");
}
