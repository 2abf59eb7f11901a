// The speaker on the sound switch: shows its child on_ while the game's sound plays and off_
// while it is muted (the scene's SoundMute), looked at once a frame, so the icon follows the
// switch however it was worked (its button, the key M, the pause menu).
//
// Content: {"type": "SoundSwitchIcon", "on_": "Sound/.../Icon/On", "off_": "Sound/.../Icon/Off"}.
#pragma once

#include "engine/scene/component.h"

class SoundMute;

class SoundSwitchIcon : public engine::Component {
 public:
  engine::NodeRef on_;   // editor
  engine::NodeRef off_;  // editor

  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<SoundSwitchIcon>& c);

 private:
  engine::ComponentRef<SoundMute> mute_;
};
