// The character of a stage: poses while the basket fills, lifts and grows, walks to the boss,
// fights it blow by blow, and handles the two ends of the battle.
//
// Driven by the stage controller's physics step (poses, walk, taps, time-out), by its own
// animations (LevelUp once per lift, Hit once per blow) and by delayed calls by name
// (Attack, PlayerDie).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/core/do_nothing.h"
#include "engine/effects/material.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

class GameView;
class StageController;

class PlayerController : public engine::Component {
 public:
  // The character's colour at its first frame and after the first three lifts.
  static constexpr engine::Color kStartColor{0.83f, 0.39f, 0.18f, 1};
  static constexpr std::array<engine::Color, 3> kLiftColors{engine::Color{0.8f, 0.24f, 0.26f, 1},
                                                            engine::Color{0.88f, 0.31f, 0.67f, 1},
                                                            engine::Color{0.65f, 0.31f, 0.88f, 1}};
  static constexpr float kMinAnimationSpeed = 2;
  static constexpr float kMaxAnimationSpeed = 6;
  static constexpr float kTapSpeedStep = 0.25f;
  static constexpr float kArrivalDistance = 0.01f;

  void SetStageController(StageController* stagecontroller);
  void SetGameView(GameView* gameview);
  void SetBoss(engine::Node* boss) { boss_ = boss; }

  void Weight1();
  void Weight2();
  void Weight3();
  void LiftUp();
  void LevelUp();
  void Move();
  void Attack();
  void AttackSpeedUp();
  void Hit();
  void BossDie();
  void BossAttack();
  void PlayerDie();
  // The attack's share of the fastest the taps allow (the animation speed over its maximum);
  // 0 without an animator.
  float AttackSpeedShare() const;

  void HandleFirstFrame();

  static void Describe(engine::ClassBuilder<PlayerController>& c);

  engine::ComponentRef<StageController> stage_controller_;
  engine::ComponentRef<GameView> game_view_;
  engine::NodeRef boss_;
  std::shared_ptr<engine::Material> player_material_;  // editor
  int lift_cnt_ = 0;
  float move_speed_ = 15;
  bool weight1 = false;
  bool weight2 = false;
  bool weight3 = false;
  // Wired by the stage build to the stage controller's damage step.
  std::function<void()> callback_ = engine::DoNothing<>();

 private:
  void Pose(bool& shown);
  engine::Animator* animator() const;
  engine::Animator* boss_animator() const;
  void GrowBones();
};
