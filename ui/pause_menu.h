// The game's pause. Losing the player's attention (the window's focus, the page being hidden)
// pauses the game and shows the pause card, which a tap on it or the focus coming back takes
// away. Escape opens the pause menu (Resume, Mute, Vibration, Quit) and closes it again. While
// either shows (or the collection, ui/collection_screen.h, is open), the runtime is paused: game
// time, physics, routines, delayed calls, animations, the countdowns and the sound stand still
// (engine::Runtime::SetPaused).
//
// Content: {"type": "PauseMenu", "card_": "Pause/Canvas/Card", "menu_": "Pause/Canvas/Menu",
// "mute_label_": "Pause/Canvas/Menu/Panel/btnMute/Text", "vibration_label_":
// "Pause/Canvas/Menu/Panel/btnVibration/Text"}; the card's button calls "Resume", the menu's
// buttons "Resume", "ToggleMute", "ToggleVibration" and "Quit". The mute label shows the sound
// switch's "Sound On" or "Sound Off", the vibration label the vibration switch's (HapticCues)
// "Vibration On" or "Vibration Off". What shows is traced as `pause_screen` ("card", "menu",
// "nothing").
#pragma once

#include "engine/scene/component.h"

namespace engine {
class TextLabel;
}
class SoundMute;
class HapticCues;

class PauseMenu : public engine::Component {
 public:
  static constexpr const char* kMenuKey = "Escape";

  enum class Shown { kNothing, kCard, kMenu };

  engine::NodeRef card_;
  engine::NodeRef menu_;
  engine::ComponentRef<engine::TextLabel> mute_label_;
  engine::ComponentRef<engine::TextLabel> vibration_label_;

  Shown shown() const { return shown_; }

  // Pauses and shows the card (the menu, when it is open, stays).
  void ShowCard();
  // Pauses and shows the menu in place of the card.
  void OpenMenu();
  // Hides the card and the menu and lets the game go on.
  void Resume();
  // The game's sound switch, as its own button and the key M work it.
  void ToggleMute();
  // The game's vibration switch, kept with the player's preferences.
  void ToggleVibration();
  // Ends the run, as closing the window does.
  void Quit();

  void HandleCreate();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<PauseMenu>& c);

 private:
  void Show(Shown shown);
  SoundMute* Mute() const;
  HapticCues* Vibration() const;
  void ShowMuteState();
  void ShowVibrationState();

  Shown shown_ = Shown::kNothing;
};
