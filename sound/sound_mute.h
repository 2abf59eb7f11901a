// The player's sound switch: the key M or a click on its button mutes every sound of the game
// or brings it back. The choice is kept in the preferences store (engine::Preferences), so it
// survives the game's own settings being wiped and holds across launches.
//
// Content: {"type": "SoundMute", "label_": "MuteCanvas/btnMute/Text"}; the button calls
// "Toggle" by name. The label shows "Sound On" or "Sound Off".
#pragma once

#include "engine/scene/component.h"

namespace engine {
class TextLabel;
}

class SoundMute : public engine::Component {
 public:
  static constexpr const char* kPreferenceKey = "SoundMuted";
  static constexpr const char* kKey = "M";
  static constexpr const char* kOnText = "Sound On";
  static constexpr const char* kOffText = "Sound Off";

  engine::ComponentRef<engine::TextLabel> label_;

  bool muted() const { return muted_; }
  void SetMuted(bool muted);
  void Toggle() { SetMuted(!muted_); }

  void HandleCreate();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<SoundMute>& c);

 private:
  void Apply();
  bool muted_ = false;
};
