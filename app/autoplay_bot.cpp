#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/view/screen.h"
#include "stage/stage_controller.h"

namespace app {
namespace {

constexpr const char* kStagePath = "App/GameMain/GameView/StageController";
constexpr float kPi = std::numbers::pi_v<float>;

// Objects still on the ground: those below the hole's surface are already falling in.
constexpr float kFallenDepth = 0.3f;

// Longer than one physics step, so the hole takes the touch-down point as the anchor.
constexpr double kStillAfterPress = 0.05;

constexpr float kReachedDistance = 0.3f;
constexpr double kGiveUpSeconds = 0.8;

// An object fits through the hole when its size is at most this share of the hole's scale.
constexpr float kFitShare = 0.4f;

}  // namespace

AutoplayBot::AutoplayBot(engine::Runtime& runtime, float skill, std::uint64_t seed)
    : runtime_(runtime), skill_(skill), random_(seed ^ 0x5eedb07u) {
  if (!(skill >= 0 && skill <= 1))
    throw std::invalid_argument("the skill must be from 0 to 1, not " + std::to_string(skill));
  fall_layer_ = runtime.project().LayerByName("FallObject");
}

StageController* AutoplayBot::FindStage() const {
  engine::Node* node = runtime_.scene().Find(kStagePath);
  if (node == nullptr) return runtime_.scene().FindFirst<StageController>();
  return node->Get<StageController>();
}

void AutoplayBot::Feed(double now) {
  StageController* stage = FindStage();
  if (stage == nullptr || !stage->node().active_in_hierarchy()) {
    Release();
    return;
  }
  using MODE = StageController::MODE;
  switch (stage->mode()) {
    case MODE::HOLE:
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
    if (target != target_) {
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

const engine::Node* AutoplayBot::NearestObject(const StageController& stage,
                                               engine::Vec3 from) const {
  const engine::Node* layouts = stage.Resolve(stage.stage);
  const engine::Node* hole_parent = stage.Resolve(stage.hole_parent_);
  const engine::Node* bosses = stage.Resolve(stage.bosses);
  if (layouts == nullptr || hole_parent == nullptr || fall_layer_ < 0) return nullptr;
  const engine::Node* best = nullptr;
  float best_distance = std::numeric_limits<float>::max();
  // Depth first over the stage's layouts (not the hole, not the boss area); an object is the
  // topmost node of its branch on the falling-object layer.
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
      if (std::find(ignored_.begin(), ignored_.end(), node) != ignored_.end()) continue;
      engine::Vec3 p = node->position();
      if (p.y < from.y - kFallenDepth) continue;
      if (node->lossy_scale().x > max_size) continue;
      float d = engine::Vec2{p.x - from.x, p.z - from.z}.Length();
      if (d < best_distance) {
        best_distance = d;
        best = node;
      }
      continue;
    }
    for (std::size_t i = 0; i < node->child_count(); ++i)
      stack.push_back(node->child(i));
  }
  return best;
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
