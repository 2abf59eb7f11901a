// The game screen the stage view owns: shows or hides its whole UI ("UI"), a wait screen on the
// front canvas, and one panel of "UI/Canvas/Size" at a time.
#pragma once

#include <functional>
#include <string>

#include "ui/ui_base.h"

namespace engine {
class Scene;
}
class GameView;

class GameUI : public UIBase {
 public:
  // A button with a variant for "unlocking permitted" and one for "not permitted".
  class LockButton {
   public:
    engine::ComponentRef<engine::Button> btn_on_;
    engine::ComponentRef<engine::Button> btn_off_;
    std::function<bool()> PermitUnLock;  // may be empty: permitted

    // Shows the variant the predicate chooses; a variant gone from `scene` is left out.
    void UpdateView(const engine::Scene& scene);
  };

  engine::NodeRef size_;
  engine::NodeRef play_ui_;
  engine::NodeRef play_center_;
  engine::NodeRef play_right_;
  engine::NodeRef play_left_;
  engine::NodeRef clear_ui_;
  engine::NodeRef fail_ui_;
  engine::ComponentRef<GameView> game_view_;

  void SetGameView(GameView* obj);
  void Init();
  void ClearAll() {}
  void SetVisibleUI(bool active);
  void SetVisibleWaitScreen(bool active);
  // Shows the panel `child_name` of size_ (a slash path is followed from it) and hides every
  // other; null, with every panel hidden, when there is none. Needs Init.
  engine::Node* VisibleChildByName(const std::string& child_name);

  static void Describe(engine::ClassBuilder<GameUI>& c) {
    c.Field("play_ui_", &GameUI::play_ui_);
    c.Field("play_center_", &GameUI::play_center_);
    c.Field("play_right_", &GameUI::play_right_);
    c.Field("play_left_", &GameUI::play_left_);
    c.Field("clear_ui_", &GameUI::clear_ui_);
    c.Field("fail_ui_", &GameUI::fail_ui_);
    c.Method("Init", &GameUI::Init);
  }
};
