// A bot that plays the game as a person would, only by feeding the pointer: in the hole phase
// it drags toward the nearest object still on the ground, it holds the finger down while the
// captured objects are thrown, and it taps during the battle.
//
// `skill` runs from 0 to 1. Full skill steers straight at the nearest object and taps about
// eight times a second; lower skills aim with a growing error, now and then let go, and tap
// less (at 0 the drag wanders at random and the bot never taps).
#pragma once

#include <cstdint>
#include <vector>
#include "engine/core/random.h"
#include "engine/math/vector.h"
#include "engine/scene/node_ref.h"

namespace engine {
class Node;
class Runtime;
}  // namespace engine

class StageController;

namespace app {

class AutoplayBot {
 public:
  static constexpr float kDragRadius = 150;  // pixels from the touch-down point
  static constexpr float kMaxTapsPerSecond = 8;

  // Throws std::invalid_argument when `skill` is outside 0 to 1.
  AutoplayBot(engine::Runtime& runtime, float skill, std::uint64_t seed);

  // Feeds the input of the frame that runs at simulated time `now`.
  void Feed(double now);

  int taps() const { return taps_; }

 private:
  StageController* FindStage() const;
  void Steer(StageController& stage, double now);
  void Hold();
  void Release();
  void Tap(double now);
  void Aim(engine::Vec2 direction);
  const engine::Node* NearestObject(const StageController& stage, engine::Vec3 from) const;

  engine::Runtime& runtime_;
  float skill_;
  engine::Random random_;
  engine::Vec2 anchor_{};
  float aim_error_ = 0;    // radians added to the aim, drawn anew now and then
  double next_aim_ = 0;    // when to draw the error again
  double rest_until_ = 0;  // a low-skill bot lets go until then
  double next_tap_ = 0;
  double pressed_at_ = 0;
  bool tap_down_ = false;
  int taps_ = 0;
  int fall_layer_ = -1;
  // Objects given up on in this stage (compared by address only, never followed).
  std::vector<const engine::Node*> ignored_;
  engine::NodeRef ignored_for_;  // the boss area of the stage they belong to
  const engine::Node* target_ = nullptr;
  double reached_at_ = -1;
};

}  // namespace app
