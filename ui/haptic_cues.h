// Short vibrations of the device at the stage's strong moments: one on each capture and one on
// each blow the boss takes, where the platform can vibrate (engine::Haptics). The player's
// switch (the pause menu's "Vibration On" / "Vibration Off") is kept in the preferences store
// (engine::Preferences), beside the sound switch, so it survives the game's own settings being
// wiped and holds across launches; it starts on. Like the sound cues, it watches the stage
// controller's public state once a frame and asks nothing of the stage's components.
//
// Content: {"type": "HapticCues", "capture_ms_": 15, "blow_ms_": 40}. Switching is traced as
// `vibration` (`on`).
#pragma once

#include <cstddef>

#include "engine/scene/component.h"
#include "stage/stage_watch.h"

class StageController;

class HapticCues : public engine::Component {
 public:
  static constexpr const char* kPreferenceKey = "Vibration";
  static constexpr const char* kOnText = "Vibration On";
  static constexpr const char* kOffText = "Vibration Off";

  int capture_ms_ = 15;  // editor
  int blow_ms_ = 40;     // editor

  bool on() const { return on_; }
  void SetOn(bool on);
  void Toggle() { SetOn(!on_); }
  // The switch's text for its state.
  const char* StateText() const { return on_ ? kOnText : kOffText; }

  void HandleCreate();
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<HapticCues>& c);

 private:
  struct Seen {
    // Compared only: a new stage controller is told apart even at a freed one's address.
    engine::ComponentRef<StageController> stage;
    int mode = 0;
    std::size_t captures = 0;
    float boss_hp = 0;
  };
  void Vibrate(int milliseconds);

  bool on_ = true;
  Seen last_;
  StageWatch stage_;
};
