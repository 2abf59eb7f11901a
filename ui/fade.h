// A full-screen fade played by an animation controller on the fade's own node: set mode_ and
// activate the node (or call Play); the clip's closing animation event calls EndAnim, and the
// requester polls IsEnd(). The first activation only prepares the fade and hides it again.
//
// The controller's states "FadeIn", "FadeOut" and "FadeOutIn" play the three fades; while one
// plays, the late frame sets the alpha of the "Panel" image from the state's progress: falling
// from 1 to 0, rising from 0 to 1, or rising over the first part, holding fully dark for the
// share `hold_` in the middle, then falling. The clips' lengths are the fades' lengths.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

class Fade : public engine::Component {
 public:
  enum class FADE_TYPE : std::int32_t { NONE = 0, FADE_IN = 1, FADE_OUT = 2, FADE_OUTIN = 3 };

  FADE_TYPE mode_ = FADE_TYPE::NONE;
  bool is_end_ = false;
  bool is_debug_ = false;
  float hold_ = 0.2f;                         // editor: dark share of the out-and-in fade
  engine::ComponentRef<engine::Image> fade_;  // empty until the first activation found it
  engine::ComponentRef<engine::Animator> animator_;

  void HandleEnable();
  void HandleLateFrame();
  // Called by the animation event at the end of each fade clip.
  void EndAnim();
  void ChangeEnd(bool flg) { is_end_ = flg; }
  bool IsEnd() const { return is_end_; }

  // Starts `type` from its beginning, also over a fade still playing. Needs the first
  // activation to have prepared the fade; before it, logs an error and plays nothing.
  void Play(FADE_TYPE type);
  // The length in seconds of the clip that plays `type`; 0 without it.
  float Seconds(FADE_TYPE type) const;
  // The panel's alpha `progress` (0 to 1) into `type`.
  static float Darkness(FADE_TYPE type, float progress, float hold);

  static void Describe(engine::ClassBuilder<Fade>& c) {
    c.Field("mode_", &Fade::mode_);
    c.Field("is_debug_", &Fade::is_debug_);
    c.Field("hold_", &Fade::hold_);
    c.Method("EndAnim", &Fade::EndAnim);
  }

 private:
  // Hands mode_ to the animation controller (nothing for NONE).
  void StartMode();
  static std::string_view StateName(FADE_TYPE type);
};
