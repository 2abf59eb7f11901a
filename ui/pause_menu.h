// The game's pause. Losing the player's attention (the window's focus, the page being hidden)
// pauses the game and shows the pause card, which a tap on it or the focus coming back takes
// away. Escape opens the pause menu (Resume, Mute, Quit) and closes it again. While either
// shows, the runtime is paused: game time, physics, routines, delayed calls, animations, the
// countdowns and the sound stand still (engine::Runtime::SetPaused).
//
// Content: {"type": "PauseMenu", "card_": "Pause/Canvas/Card", "menu_": "Pause/Canvas/Menu",
// "mute_label_": "Pause/Canvas/Menu/Panel/btnMute/Text"}; the card's button calls "Resume", the
// menu's buttons "Resume", "ToggleMute" and "Quit". The mute label shows the sound switch's
// "Sound On" or "Sound Off". What shows is traced as `pause_screen` ("card", "menu", "nothing").
#pragma once

#include "engine/scene/component.h"

namespace engine {
class TextLabel;
}
class SoundMute;

class PauseMenu : public engine::Component {
 public:
  static constexpr const char* kMenuKey = "Escape";

  enum class Shown { kNothing, kCard, kMenu };

  engine::NodeRef card_;
  engine::NodeRef menu_;
  engine::ComponentRef<engine::TextLabel> mute_label_;

  Shown shown() const { return shown_; }

  // Pauses and shows the card (the menu, when it is open, stays).
  void ShowCard();
  // Pauses and shows the menu in place of the card.
  void OpenMenu();
  // Hides the card and the menu and lets the game go on.
  void Resume();
  // The game's sound switch, as its own button and the key M work it.
  void ToggleMute();
  // Ends the run, as closing the window does.
  void Quit();

  void HandleCreate();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<PauseMenu>& c);

 private:
  void Show(Shown shown);
  SoundMute* Mute() const;
  void ShowMuteState();

  Shown shown_ = Shown::kNothing;
};
