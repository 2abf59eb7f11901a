#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "flow/game_view.h"
#include "stage/stage_controller.h"

namespace app {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Objects still on the ground: those below the hole's surface are already falling in.
constexpr float kFallenDepth = 0.3f;

// Longer than one physics step, so the hole takes the touch-down point as the anchor.
constexpr double kStillAfterPress = 0.05;

constexpr float kReachedDistance = 0.3f;
constexpr double kGiveUpSeconds = 0.8;

// An object fits through the hole when its size is at most this share of the hole's scale.
constexpr float kFitShare = 0.4f;

// The upgrade buttons stay this long after a press; a player fits its presses into it.
constexpr float kUpgradeWindow = 0.5f;
// A skill-0.5 player presses at half the full tap rate: two presses fit the window.
constexpr float kSkilledShopper = 0.5f;
// Seconds from the buttons' showing to the first press: the reaction time, longer as the
// skill falls; a button that stays covered this long after that is given up on.
constexpr double kReaction = 0.2, kReactionPoor = 0.4, kGiveUpShopping = 3.0;

}  // namespace

AutoplayBot::AutoplayBot(engine::Runtime& runtime, float skill, std::uint64_t seed)
    : runtime_(runtime), skill_(skill), random_(seed ^ 0x5eedb07u), shop_random_(seed ^ 0x5b0bb0u) {
  if (!(skill >= 0 && skill <= 1))
    throw std::invalid_argument("the skill must be from 0 to 1, not " + std::to_string(skill));
  fall_layer_ = runtime.project().LayerByName("FallObject");
}

StageController* AutoplayBot::FindStage() const {
  engine::Node* node = runtime_.scene().Find(StageController::kScenePath);
  if (node == nullptr) return runtime_.scene().FindFirst<StageController>();
  return node->Get<StageController>();
}

void AutoplayBot::Feed(double now) {
  StageController* stage = FindStage();
  if (stage == nullptr || !stage->node().active_in_hierarchy()) {
    Release();
    return;
  }
  Watch(*stage);
  using MODE = StageController::MODE;
  switch (stage->mode()) {
    case MODE::HOLE:
      if (Shop(*stage, now)) break;
      Steer(*stage, now);
      break;
    case MODE::CAMERABACK:
    case MODE::GENERATE:
      Hold();
      break;
    case MODE::BATTLE:
      Tap(now);
      break;
    case MODE::NONE:
    case MODE::CAMERAZOOM:
    case MODE::MOVE:
      Release();
      break;
  }
}

AutoplayBot::Purchase AutoplayBot::Choose(float skill, const std::optional<LastAttempt>& last,
                                          int pick) {
  Purchase p;
  if (skill >= kSkilledShopper) {
    p.presses = static_cast<int>(std::ceil(kUpgradeWindow * kMaxTapsPerSecond * skill - 1e-3f));
    if (!last || (last->fitting_left == 0 && last->too_big_left > 0))
      p.upgrade = Upgrade::kSize;
    else if (last->fitting_left > 0)
      p.upgrade = Upgrade::kTimer;
    else
      p.upgrade = Upgrade::kWeight;
  } else if (last) {
    p.presses = 1;
    p.upgrade = static_cast<Upgrade>(std::clamp(pick, 0, 2));
  }
  return p;
}

void AutoplayBot::Watch(StageController& stage) {
  if (!(stage.bosses == attempt_of_)) {
    // A new boss area: a new attempt. A retry of the same stage remembers the lost one.
    const bool retry =
        !attempt_of_.empty() && !attempt_won_ && stage.current_stage_num_ == attempt_stage_;
    if (retry)
      last_ = this_attempt_;
    else
      last_.reset();
    attempt_of_ = stage.bosses;
    attempt_stage_ = stage.current_stage_num_;
    attempt_won_ = false;
    in_hole_phase_ = true;
    this_attempt_ = {};
    plan_ = Choose(skill_, last_, shop_random_.Range(0, 3));
    presses_left_ = plan_.presses;
    shop_from_ = -1;
    next_press_ = 0;
  }
  if (in_hole_phase_ && stage.mode() != StageController::MODE::HOLE) {
    in_hole_phase_ = false;  // the time-up: what is left on the ground
    CountLeft(stage, this_attempt_.fitting_left, this_attempt_.too_big_left);
  }
  if (stage.boss_die_) attempt_won_ = true;
}

bool AutoplayBot::Shop(StageController& stage, double now) {
  engine::Input& input = runtime_.input();
  if (press_down_) {
    input.FeedPointerUp();  // the click's release, a frame after its press
    press_down_ = false;
    settle_until_ = now + kStillAfterPress;
    return true;
  }
  // The finger stays up until a physics step has seen the release: else the hole would take
  // the button's place as the next drag's anchor.
  if (now < settle_until_) return true;
  if (presses_left_ <= 0) return false;
  const GameView* view = stage.Resolve(stage.game_view_);
  const engine::NodeRef* ref = nullptr;
  if (view != nullptr) {
    switch (plan_.upgrade) {
      case Upgrade::kTimer:
        ref = &view->button_timer_;
        break;
      case Upgrade::kSize:
        ref = &view->button_size_;
        break;
      case Upgrade::kWeight:
        ref = &view->button_weight_;
        break;
    }
  }
  const engine::Node* node = ref ? view->Resolve(*ref) : nullptr;
  std::optional<engine::Vec2> point;
  if (node != nullptr && node->active_in_hierarchy()) point = runtime_.locate_on_screen(*node);
  if (!point) {
    presses_left_ = 0;  // the buttons are gone: the shopping is over
    return false;
  }
  if (shop_from_ < 0) shop_from_ = now;
  Release();
  if (now < shop_from_ + kReaction + kReactionPoor * (1 - skill_) || now < next_press_) return true;
  // A player presses what it sees: nothing may cover the button (the first stage's black
  // cover does for its first second).
  if (runtime_.System<engine::UiSystem>().events().ButtonAt(*point) !=
      node->Get<engine::Button>()) {
    if (now > shop_from_ + kGiveUpShopping) presses_left_ = 0;
    return presses_left_ > 0;
  }
  input.FeedPointerDown(*point);
  press_down_ = true;
  --presses_left_;
  ++upgrade_presses_;
  next_press_ = now + 1.0 / (kMaxTapsPerSecond * std::max(skill_, kSkilledShopper));
  return true;
}

void AutoplayBot::Hold() {
  engine::Input& input = runtime_.input();
  if (!input.PointerHeld()) {
    anchor_ = {runtime_.Service<engine::Screen>().width() * 0.5f,
               runtime_.Service<engine::Screen>().height() * 0.5f};
    input.FeedPointerDown(anchor_);
  }
}

void AutoplayBot::Release() {
  if (runtime_.input().PointerHeld()) runtime_.input().FeedPointerUp();
  tap_down_ = false;
}

void AutoplayBot::Aim(engine::Vec2 direction) {
  float length = direction.Length();
  if (length <= 0) return;
  runtime_.input().FeedPointerMove(anchor_ + direction * (kDragRadius / length));
}

void AutoplayBot::Steer(StageController& stage, double now) {
  const engine::Node* hole_parent = stage.Resolve(stage.hole_parent_);
  if (hole_parent == nullptr) return;
  if (now < rest_until_) {
    Release();
    return;
  }
  if (now >= next_aim_) {
    // The worse the player, the wider the aim strays, and the more often the finger lifts.
    aim_error_ = (1 - skill_) * random_.Range(-kPi, kPi);
    next_aim_ = now + 0.4 + 0.4 * random_.Range(0.0f, 1.0f);
    if (random_.Range(0.0f, 1.0f) < (1 - skill_) * 0.3f) {
      rest_until_ = now + 0.3 + 0.7 * (1 - skill_);
      Release();
      return;
    }
  }
  if (!runtime_.input().PointerHeld()) {
    // The touch-down point is the drag's anchor: the finger stays on it until a physics step
    // has seen it there.
    Hold();
    pressed_at_ = now;
    return;
  }
  if (now < pressed_at_ + kStillAfterPress) return;
  engine::Vec3 hole = hole_parent->position();
  engine::Vec2 direction{random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
  if (!(stage.bosses == ignored_for_)) {
    ignored_.clear();
    ignored_for_ = stage.bosses;
  }
  if (const engine::Node* target = NearestObject(stage, hole)) {
    engine::Vec3 to = target->position() - hole;
    direction = {to.x, to.z};
    // An object the hole has stood under for a while without taking it does not fit: a
    // player turns to the next one.
    if (!(engine::NodeRef(target) == target_)) {
      target_ = target;
      reached_at_ = -1;
    }
    if (direction.Length() < kReachedDistance) {
      if (reached_at_ < 0) reached_at_ = now;
      if (now - reached_at_ > kGiveUpSeconds) ignored_.push_back(target);
    }
  } else if (std::abs(hole.x) + std::abs(hole.z) > 1) {
    direction = {-hole.x, -hole.z};  // nothing in sight: back toward the middle
  }
  if (direction.Length() <= 0) direction = {0, 1};
  const float c = std::cos(aim_error_), s = std::sin(aim_error_);
  Aim({direction.x * c - direction.y * s, direction.x * s + direction.y * c});
}

template <class F>
void AutoplayBot::EachObject(const StageController& stage, F f) const {
  const engine::Node* layouts = stage.Resolve(stage.stage);
  const engine::Node* hole_parent = stage.Resolve(stage.hole_parent_);
  const engine::Node* bosses = stage.Resolve(stage.bosses);
  if (layouts == nullptr || hole_parent == nullptr || fall_layer_ < 0) return;
  const engine::Vec3 from = hole_parent->position();
  // Depth first over the stage's layouts (not the hole, not the boss area); an object is the
  // topmost node of its branch on the falling-object layer. `f(node, fits)` hears each one
  // still on the ground.
  const float max_size = hole_parent->lossy_scale().x * kFitShare;
  std::vector<const engine::Node*> stack;
  for (std::size_t i = 0; i < layouts->child_count(); ++i) {
    const engine::Node* child = layouts->child(i);
    if (child->name() == "Holes" || child == bosses) continue;
    stack.push_back(child);
  }
  while (!stack.empty()) {
    const engine::Node* node = stack.back();
    stack.pop_back();
    if (!node->active_in_hierarchy()) continue;
    if (node->layer() == fall_layer_) {
      if (node->position().y < from.y - kFallenDepth) continue;
      const bool ignored =
          std::find(ignored_.begin(), ignored_.end(), engine::NodeRef(node)) != ignored_.end();
      f(*node, !ignored && node->lossy_scale().x <= max_size);
      continue;
    }
    for (std::size_t i = 0; i < node->child_count(); ++i)
      stack.push_back(node->child(i));
  }
}

const engine::Node* AutoplayBot::NearestObject(const StageController& stage,
                                               engine::Vec3 from) const {
  const engine::Node* best = nullptr;
  float best_distance = std::numeric_limits<float>::max();
  EachObject(stage, [&](const engine::Node& node, bool fits) {
    if (!fits) return;
    engine::Vec3 p = node.position();
    float d = engine::Vec2{p.x - from.x, p.z - from.z}.Length();
    if (d < best_distance) {
      best_distance = d;
      best = &node;
    }
  });
  return best;
}

void AutoplayBot::CountLeft(const StageController& stage, int& fitting, int& too_big) const {
  fitting = too_big = 0;
  EachObject(stage, [&](const engine::Node&, bool fits) { ++(fits ? fitting : too_big); });
}

void AutoplayBot::Tap(double now) {
  engine::Input& input = runtime_.input();
  if (tap_down_) {
    input.FeedPointerUp();
    tap_down_ = false;
    return;
  }
  if (input.PointerHeld()) input.FeedPointerUp();
  const float rate = kMaxTapsPerSecond * skill_;
  if (rate <= 0 || now < next_tap_) return;
  input.FeedPointerDown(anchor_);
  tap_down_ = true;
  ++taps_;
  // Taps come at the skill's rate, unevenly.
  next_tap_ = now + (0.5 + random_.Range(0.0f, 1.0f)) / rate;
}

}  // namespace app
