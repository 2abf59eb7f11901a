// Watches the stage controller frame by frame, read only, and writes down each attempt at a
// stage as it ends: whether it was won, how long the stage and its battle took, the weight
// lifted against the boss's hit points, and the upgrade levels it was played with.
#pragma once

#include <vector>

#include "engine/scene/node_ref.h"

namespace engine {
class Runtime;
}

class StageController;

namespace app {

struct Attempt {
  int stage = 0;    // the stage index
  int attempt = 0;  // 1 for a stage's first attempt in this run, 2 for its first retry, ...
  bool won = false;
  // The attempt did not come to the end of a battle in its time (AttemptLog::kStallSeconds).
  bool stalled = false;
  double stage_seconds = 0;   // from the stage's build to the end of its battle
  double hole_seconds = 0;    // the hole phase's time limit (15 and one per timer upgrade)
  double battle_seconds = 0;  // from the battle's start to its end
  int captured = 0;           // objects captured in the hole phase
  double weight = 0;          // the total lifted: the damage of each blow
  double boss_hp = 0;         // the boss's full hit points
  double boss_hp_left = 0;    // at the end of the battle
  int timer_level = 1, size_level = 1, weight_level = 1;  // the levels the buttons showed
};

class AttemptLog {
 public:
  // An attempt that has not ended this long (game seconds) after its build is written down as
  // stalled (the hole never moved, or the throwing never ended).
  static constexpr double kStallSeconds = 150;

  explicit AttemptLog(engine::Runtime& runtime) : runtime_(runtime) {}

  // Looks at the stage after the frame that ended at game time `now`.
  void Observe(double now);

  const std::vector<Attempt>& attempts() const { return attempts_; }

 private:
  void End(const StageController& stage, double now, bool stalled);

  engine::Runtime& runtime_;
  std::vector<Attempt> attempts_;
  engine::NodeRef boss_area_;  // of the attempt under way, or of the last one
  bool open_ = false;          // an attempt is under way
  Attempt current_;
  double built_at_ = 0;
  double battle_at_ = -1;
  int last_stage_ = -1;
  int attempt_number_ = 0;
};

}  // namespace app
