/*
 * Follows one attempt at a time through its phases. Observe opens a record when the stage shows a
 * new boss area in HOLE mode, fills it in over later frames, and hands it to End once the battle
 * is over or the time has run out. Phases are read off the current mode alone, so Observe has to
 * run after every frame.
 */
#include "app/attempt_log.h"

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "flow/game_view.h"
#include "stage/stage_controller.h"

namespace app {
void AttemptLog::Observe(double now) {
  engine::Node* node = runtime_.scene().Find(StageController::kScenePath);
  const StageController* stage = node ? node->Get<StageController>() : nullptr;
  if (stage == nullptr) return;
  using MODE = StageController::MODE;
  if (!stage->bosses.empty() && !(stage->bosses == boss_area_) && stage->mode() == MODE::HOLE) {
    // A new boss area: the stage was built again. Attempts count up while the stage stays.
    if (open_) End(*stage, now, true);
    boss_area_ = stage->bosses;
    open_ = true;
    // Stages 3, 3, 4 in a row give attempts 1, 2, 1.
    attempt_number_ = stage->current_stage_num_ == last_stage_ ? attempt_number_ + 1 : 1;
    last_stage_ = stage->current_stage_num_;
    current_ = {};
    current_.stage = stage->current_stage_num_;
    current_.attempt = attempt_number_;
    const auto k = static_cast<std::size_t>(stage->current_stage_num_);
    current_.boss_hp = k < stage->boss_hp_max_.size() ? stage->boss_hp_max_[k] : 0;
    built_at_ = now;
    battle_at_ = -1;
  }
  if (!open_) return;
  if (stage->mode() == MODE::HOLE) current_.hole_seconds = stage->time_max_;
  // A battle_at_ of -1 means no battle seen yet, so the start time and the capture count are taken
  // only on its first frame.
  if (stage->mode() == MODE::BATTLE && battle_at_ < 0) {
    battle_at_ = now;
    current_.captured = static_cast<int>(stage->falled_max_);
  }
  if (battle_at_ >= 0 && stage->mode() != MODE::BATTLE) {
    End(*stage, now, false);
  } else if (now - built_at_ > kStallSeconds) {
    End(*stage, now, true);
  }
}

void AttemptLog::End(const StageController& stage, double now, bool stalled) {
  current_.stalled = stalled;
  current_.won = !stalled && stage.boss_die_;
  current_.stage_seconds = now - built_at_;
  current_.battle_seconds = battle_at_ >= 0 ? now - battle_at_ : 0;
  current_.weight = stage.gross_weight_;
  current_.boss_hp_left = stage.boss_hp_;
  if (const GameView* view = stage.Resolve(stage.game_view_)) {
    current_.timer_level = view->timer_level_;
    current_.size_level = view->size_level_;
    current_.weight_level = view->weight_level_;
  }
  attempts_.push_back(current_);
  // boss_area_ keeps its value, so the same area cannot open a second record.
  open_ = false;
}

}  // namespace app
