/*
 * Keeps which of card, menu or nothing shows in shown_, and makes each change through Show, which
 * sets both nodes and decides whether the runtime is paused. HandleFrame turns focus changes and
 * the menu key into the same calls that the buttons reach through the methods registered in
 * Describe. The sound and vibration switches belong to SoundMute and HapticCues, looked up in the
 * scene at each use; the menu toggles them and copies their state to its labels.
 */
#include "ui/pause_menu.h"

#include "engine/core/json.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/text_label.h"
#include "sound/sound_mute.h"
#include "ui/collection_screen.h"
#include "ui/haptic_cues.h"

IRONSINK_COMPONENT(PauseMenu);

namespace {

const char* ShownName(PauseMenu::Shown shown) {
  switch (shown) {
    case PauseMenu::Shown::kCard:
      return "card";
    case PauseMenu::Shown::kMenu:
      return "menu";
    case PauseMenu::Shown::kNothing:
      break;
  }
  return "nothing";
}

}  // namespace

void PauseMenu::Describe(engine::ClassBuilder<PauseMenu>& c) {
  c.Field("card_", &PauseMenu::card_);
  c.Field("menu_", &PauseMenu::menu_);
  c.Field("mute_label_", &PauseMenu::mute_label_);
  c.Field("vibration_label_", &PauseMenu::vibration_label_);
  c.Method("ShowCard", &PauseMenu::ShowCard);
  c.Method("OpenMenu", &PauseMenu::OpenMenu);
  c.Method("Resume", &PauseMenu::Resume);
  c.Method("ToggleMute", &PauseMenu::ToggleMute);
  c.Method("ToggleVibration", &PauseMenu::ToggleVibration);
  c.Method("Quit", &PauseMenu::Quit);
}

void PauseMenu::HandleCreate() {
  // Hides both nodes however the scene left them. Nothing is traced, as shown_ already holds
  // kNothing.
  Show(Shown::kNothing);
}

void PauseMenu::HandleFrame() {
  const engine::Input& input = runtime().input();
  // Loss is handled before gain, so a frame that reports both puts the card up and takes it down
  // again, leaving it hidden.
  if (input.FocusLost() && shown_ == Shown::kNothing) ShowCard();
  // Only the card goes away with returning focus; a menu the player opened stays until it is
  // closed.
  if (input.FocusGained() && shown_ == Shown::kCard) Resume();
  // Over the card the key opens the menu rather than resuming; only a second press resumes.
  if (input.KeyPressed(kMenuKey)) {
    if (shown_ == Shown::kMenu)
      Resume();
    else
      OpenMenu();
  }
  // The switch may also be worked by its own key while the menu shows.
  if (shown_ == Shown::kMenu) ShowMuteState();
}

void PauseMenu::ShowCard() {
  // Keeps the menu from being replaced by the card, whoever calls this.
  if (shown_ == Shown::kMenu) return;
  Show(Shown::kCard);
}

void PauseMenu::OpenMenu() {
  Show(Shown::kMenu);
  ShowMuteState();
  ShowVibrationState();
}

void PauseMenu::Resume() {
  Show(Shown::kNothing);
}

void PauseMenu::ToggleMute() {
  if (SoundMute* mute = Mute()) {
    mute->Toggle();
  } else {
    runtime().log().Error(
        "pause: the menu's mute button has no sound switch to work; add a SoundMute to the "
        "scene");
  }
  ShowMuteState();
}

void PauseMenu::ToggleVibration() {
  if (HapticCues* vibration = Vibration()) {
    vibration->Toggle();
  } else {
    runtime().log().Error(
        "pause: the menu's vibration button has no vibration switch to work; add a HapticCues "
        "to the scene");
  }
  ShowVibrationState();
}

void PauseMenu::Quit() {
  runtime().RequestQuit();
}

void PauseMenu::Show(Shown shown) {
  if (engine::Node* card = Resolve(card_)) card->SetActive(shown == Shown::kCard);
  if (engine::Node* menu = Resolve(menu_)) menu->SetActive(shown == Shown::kMenu);
  // Compared before shown_ is updated, so showing the same thing again leaves no trace event.
  if (shown != shown_) runtime().TraceEvent("pause_screen", {{"shown", ShownName(shown)}});
  shown_ = shown;
  // The collection holds the game as well while it is open.
  const auto* collection = runtime().scene().FindFirst<CollectionScreen>(true);
  // Worked out afresh from both holders: Resume over an open collection passes kNothing, yet the
  // runtime stays paused.
  runtime().SetPaused(shown != Shown::kNothing || (collection && collection->open()));
}

SoundMute* PauseMenu::Mute() const {
  return runtime().scene().FindFirst<SoundMute>(true);
}

HapticCues* PauseMenu::Vibration() const {
  return runtime().scene().FindFirst<HapticCues>(true);
}

void PauseMenu::ShowVibrationState() {
  auto* label = Resolve(vibration_label_);
  HapticCues* vibration = Vibration();
  if (label && vibration) label->SetText(vibration->StateText());
}

void PauseMenu::ShowMuteState() {
  auto* label = Resolve(mute_label_);
  SoundMute* mute = Mute();
  // Without a label or a SoundMute the old text is left standing; ToggleMute is where the missing
  // switch is logged.
  if (label && mute) label->SetText(mute->muted() ? SoundMute::kOffText : SoundMute::kOnText);
}
