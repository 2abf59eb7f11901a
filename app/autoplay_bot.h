// A bot that plays the game as a person would, only by feeding the pointer: in the hole phase
// it drags toward the nearest object still on the ground, it holds the finger down while the
// captured objects are thrown, and it taps during the battle.
//
// `skill` runs from 0 to 1. Full skill steers straight at the nearest object and taps about
// eight times a second; lower skills aim with a growing error, now and then let go, and tap
// less (at 0 the drag wanders at random and the bot never taps).
//
// At the start of each attempt it may buy the free upgrades by clicking their buttons, as a
// player would, before its first drag (the drag hides the buttons):
// - skill 0.5 and above buys on every attempt, pressing one button as many times as its tap
//   rate fits into the half second the buttons stay after a press (at most ceil(4 x skill)
//   presses). It picks the upgrade that would have helped most: on a stage's first attempt the
//   size (a bigger hole takes more, and bigger, objects); after a lost attempt the timer when
//   objects that fit the hole were still on the ground at the time-up, the size when only
//   objects too big for it were left, and the weight when the ground was cleared.
// - below 0.5 it buys only after a lost attempt: one press on a button picked at random.
// A press waits until the button is on screen and would take it (not under the black cover),
// after a reaction time that grows as the skill falls.
#pragma once

#include <cstdint>
#include <optional>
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
  // Upgrade-button clicks fed so far.
  int upgrade_presses() const { return upgrade_presses_; }

  enum class Upgrade { kTimer, kSize, kWeight };
  // What the policy above buys on an attempt, and how many presses it means to give.
  struct Purchase {
    Upgrade upgrade = Upgrade::kSize;
    int presses = 0;  // 0: buys nothing
  };
  // What the bot saw of the lost attempt before this one on the same stage.
  struct LastAttempt {
    int fitting_left = 0;  // objects on the ground that fit the hole at the time-up
    int too_big_left = 0;  // objects on the ground too big for it then (or given up on)
  };
  // The policy, for `skill`; `last` is none on a stage's first attempt; `pick` (0 to 2) is the
  // button a random pick takes.
  static Purchase Choose(float skill, const std::optional<LastAttempt>& last, int pick);

 private:
  StageController* FindStage() const;
  void Steer(StageController& stage, double now);
  void Hold();
  void Release();
  void Tap(double now);
  void Aim(engine::Vec2 direction);
  const engine::Node* NearestObject(const StageController& stage, engine::Vec3 from) const;
  // Objects still on the ground, by whether they fit the hole.
  void CountLeft(const StageController& stage, int& fitting, int& too_big) const;
  // Keeps track of the attempts: a new boss area is a new attempt.
  void Watch(StageController& stage);
  // Clicks the planned upgrade; true while the shopping is not over (no steering then).
  bool Shop(StageController& stage, double now);
  template <class F>
  void EachObject(const StageController& stage, F f) const;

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
  // Objects given up on in this stage, and the one aimed at. References, not addresses: a node
  // made after another was destroyed may take its address, and a bot that took the new one for
  // the old would play by where memory landed.
  std::vector<engine::NodeRef> ignored_;
  engine::NodeRef ignored_for_;  // the boss area of the stage they belong to
  engine::NodeRef target_;
  double reached_at_ = -1;

  // Shopping (its own random numbers, so that steering plays as it did without it).
  engine::Random shop_random_;
  engine::NodeRef attempt_of_;  // the boss area of the attempt being watched
  int attempt_stage_ = -1;
  bool attempt_won_ = false;
  bool in_hole_phase_ = false;
  std::optional<LastAttempt> last_;
  LastAttempt this_attempt_;
  Purchase plan_;
  int presses_left_ = 0;
  double shop_from_ = -1;  // when the buttons were first seen this attempt
  double next_press_ = 0;
  double settle_until_ = 0;  // the finger stays up after a click until then
  bool press_down_ = false;
  int upgrade_presses_ = 0;
};

}  // namespace app
