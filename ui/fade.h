// A full-screen fade played by an animation controller on the fade's own node: set mode_ and
// activate the node; the clip's closing animation event calls EndAnim, and the requester polls
// IsEnd(). The first activation only prepares the fade and hides it again.
#pragma once

#include <cstdint>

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
  engine::ComponentRef<engine::Image> fade_;  // empty until the first activation found it
  engine::ComponentRef<engine::Animator> animator_;

  void HandleEnable();
  // Called by the animation event at the end of each fade clip.
  void EndAnim();
  void ChangeEnd(bool flg) { is_end_ = flg; }
  bool IsEnd() const { return is_end_; }

  static void Describe(engine::ClassBuilder<Fade>& c) {
    c.Field("mode_", &Fade::mode_);
    c.Field("is_debug_", &Fade::is_debug_);
    c.Method("EndAnim", &Fade::EndAnim);
  }
};
