/*
 * Carries out what the character does in a stage, mostly by firing animator triggers and passing
 * the results on to the stage controller and the game view. The third LevelUp clears away the
 * weights and the basket and schedules the end of the training, after which the stage calls Move
 * at each physics step until the battle point is reached. During the battle, taps raise the
 * animation speed and Hit passes each blow on as damage. BossDie and BossAttack are the two ways
 * out, the second leading to PlayerDie half a second later. The boss is looked up again at each
 * use, since its node may be gone.
 */
#include "stage/player_controller.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "flow/game_view.h"
#include "stage/stage_controller.h"

namespace {

// Bones whose three axes all become (x + 0.3) at every lift.
constexpr const char* kBulkBones[] = {
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r/lowerarm_r/hand_r",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l/lowerarm_l/hand_l",
};
// Added on each lift: a bone at 1 goes to 1.3, 1.6 and 1.9. The hands hang below spine_03, so they
// also inherit its growth.
constexpr float kBulkStep = 0.3f;

// Muscles that widen (x and z) by one ten-thousandth at every lift.
constexpr const char* kMuscleBones[] = {
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_r/muscle_shoulder_r",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_l/muscle_shoulder_l",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r/muscle_upperarm_r",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l/muscle_upperarm_l",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r/lowerarm_r/"
    "muscle_forearm_r",
    "Game_engine/Root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l/lowerarm_l/"
    "muscle_forearm_l",
};
constexpr float kMuscleStep = 0.0001f;

void PlayEmitter(engine::Node* node) {
  if (node == nullptr) return;
  if (auto* emitter = node->Get<engine::ParticleEmitter>()) emitter->Play();
}

}  // namespace

void PlayerController::SetStageController(StageController* stagecontroller) {
  stage_controller_ = stagecontroller;
}

void PlayerController::SetGameView(GameView* gameview) {
  game_view_ = gameview;
}

// The triggers below use the result directly, so the character's node is expected to carry an
// Animator.
engine::Animator* PlayerController::animator() const {
  return node().Get<engine::Animator>();
}

engine::Animator* PlayerController::boss_animator() const {
  engine::Node* boss = Resolve(boss_);
  return boss ? boss->Get<engine::Animator>() : nullptr;
}

void PlayerController::HandleFirstFrame() {
  if (player_material_) player_material_->SetColor(kStartColor);
}

// The stage asks for a pose at every physics step while the filled share stays in its range; the
// flag lets the trigger fire just once for each pose.
void PlayerController::Pose(bool& shown) {
  if (shown) return;
  shown = true;
  animator()->SetTrigger("Weight");
}

void PlayerController::Weight1() {
  Pose(weight1);
}
void PlayerController::Weight2() {
  Pose(weight2);
}
void PlayerController::Weight3() {
  Pose(weight3);
}

void PlayerController::LiftUp() {
  animator()->SetTrigger("LiftUp");
}

void PlayerController::LevelUp() {
  // n is the count before this lift, so lifts 1, 2 and 3 take colours 0, 1 and 2; a further lift
  // would keep the last colour.
  int n = lift_cnt_;
  lift_cnt_ = n + 1;
  if (n < static_cast<int>(kLiftColors.size()) && player_material_)
    player_material_->SetColor(kLiftColors[static_cast<std::size_t>(n)]);
  auto* sc = Resolve(stage_controller_);
  // The third lift ends the training.
  if (n == 2) {
    animator()->SetTrigger("Move");
    engine::Scene& scene = runtime().scene();
    if (sc) {
      for (const engine::NodeRef& weight : sc->generated_)
        if (engine::Node* w = Resolve(weight)) scene.Destroy(w);
      // All of them are gone by the end of this frame.
      sc->generated_.clear();
    }
    if (engine::Node* parent = node().parent())
      if (engine::Node* basket = parent->Find("Basket")) scene.Destroy(basket);
    // Called by name, so EndTraining has to stay registered in the stage controller's Describe.
    // The delay leaves the "Move" trigger time to show before the walk starts.
    if (sc) sc->CallLater("EndTraining", 0.2f);
  }
  if (sc) sc->BulkUp(lift_cnt_);
  GrowBones();
}

void PlayerController::GrowBones() {
  constexpr std::size_t kBulk = std::size(kBulkBones), kMuscle = std::size(kMuscleBones);
  std::array<engine::Node*, kBulk + kMuscle> bones{};
  std::array<engine::Vec3, kBulk + kMuscle> scales{};
  // The scales are all read before one is written, so each bone grows from its size before this
  // lift. A path that is not found leaves null, and that bone is skipped below.
  for (std::size_t i = 0; i < bones.size(); ++i) {
    bones[i] = node().Find(i < kBulk ? kBulkBones[i] : kMuscleBones[i - kBulk]);
    if (bones[i] != nullptr) scales[i] = bones[i]->local_scale();
  }
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i] == nullptr) continue;
    engine::Vec3 s = scales[i];
    if (i < kBulk) {
      // The grown x is used for all three axes, so a bone at (1, 1.2, 1) becomes an even 1.3 and
      // loses its taller y.
      float grown = s.x + kBulkStep;
      bones[i]->SetLocalScale({grown, grown, grown});
    } else {
      bones[i]->SetLocalScale({s.x + kMuscleStep, s.y, s.z + kMuscleStep});
    }
  }
}

void PlayerController::Move() {
  engine::Node* boss_node = Resolve(boss_);
  engine::Node* battle_point = boss_node ? boss_node->Find("BattlePoint") : nullptr;
  if (battle_point == nullptr) return;  // no boss left to walk to
  engine::Vec3 here = node().position();
  // The character faces the boss itself but walks to its BattlePoint. With no horizontal distance
  // there is no direction to face, so the rotation is left alone.
  engine::Vec3 boss = boss_node->position();
  // Faces the boss, staying upright.
  if (engine::Vec3{boss.x - here.x, 0, boss.z - here.z}.Length() > 0)
    node().LookAt({boss.x, here.y, boss.z});

  engine::Vec3 target = battle_point->position();
  engine::Vec3 to_target = target - here;
  float distance = to_target.Length();
  float step = runtime().time().fixed_delta() * move_speed_;
  // Within one step of the target the position snaps to it, which prevents overshooting and a
  // division by a zero distance. At speed 15 and a fixed step of 0.02 s a step is 0.3, so a
  // distance of 1 shrinks to 0.7.
  engine::Vec3 next = distance <= step ? target : here + to_target * (step / distance);
  node().SetPosition(next);
  if ((target - next).Length() <= kArrivalDistance) {
    animator()->SetTrigger("Idle");
    if (auto* sc = Resolve(stage_controller_)) sc->BattleStart();
  }
}

void PlayerController::Attack() {
  animator()->SetTrigger("Attack");
}

void PlayerController::AttackSpeedUp() {
  auto speed_up = [](engine::Animator* a) {
    if (a == nullptr) return;
    // The clamp lifts a slower animation straight to the minimum: from 1 the first tap gives 2,
    // not 1.25. From 2 it then takes 16 taps to reach 6. Both fighters get the same step.
    a->set_speed(std::clamp(a->speed() + kTapSpeedStep, kMinAnimationSpeed, kMaxAnimationSpeed));
  };
  speed_up(animator());
  speed_up(boss_animator());
}

float PlayerController::AttackSpeedShare() const {
  engine::Animator* a = animator();
  // A speed of 3 gives 0.5. StepBattle adds this up at every physics step to get the mean share
  // for the battle record.
  return a ? std::clamp(a->speed(), 0.0f, kMaxAnimationSpeed) / kMaxAnimationSpeed : 0.0f;
}

void PlayerController::Hit() {
  // The damage comes first, and the boss is resolved afresh afterwards for its reaction.
  if (auto* sc = Resolve(stage_controller_)) sc->SubtructBossHP();
  if (auto* boss = boss_animator()) boss->SetTrigger("Hit");
  if (engine::Node* boss = Resolve(boss_)) PlayEmitter(boss->Find("HitEffect"));
}

void PlayerController::BossDie() {
  // This also drops the stored "Time" and "WeightMag", so unless they are stored again the next
  // Init falls back to 15 seconds and a factor of 1.
  runtime().settings().DeleteAll();
  if (auto* game_view = Resolve(game_view_)) game_view->LevelClear();
  // Taps may have left both animators at up to 6; the end poses play at normal speed.
  animator()->set_speed(1);
  if (auto* boss = boss_animator()) boss->set_speed(1);
  animator()->SetTrigger("Win");
  if (auto* boss = boss_animator()) boss->SetTrigger("Die");
}

void PlayerController::BossAttack() {
  animator()->set_speed(1);
  if (auto* boss = boss_animator()) boss->set_speed(2);
  animator()->SetTrigger("Idle");
  if (auto* boss = boss_animator()) boss->SetTrigger("Attack");
  // Waits for the boss's blow, played at double speed, before the character falls.
  CallLater("PlayerDie", 0.5f);
}

void PlayerController::PlayerDie() {
  if (auto* game_view = Resolve(game_view_)) game_view->LevelFail();
  PlayEmitter(node().Find("HitEffect"));
  animator()->SetTrigger("Die");
  if (auto* sc = Resolve(stage_controller_)) sc->PlayerDie();
}

void PlayerController::Describe(engine::ClassBuilder<PlayerController>& c) {
  c.Field("stage_controller_", &PlayerController::stage_controller_);
  c.Field("boss_", &PlayerController::boss_);
  c.Field("player_material_", &PlayerController::player_material_);
  c.Field("lift_cnt_", &PlayerController::lift_cnt_);
  c.Field("move_speed_", &PlayerController::move_speed_);
  c.Field("weight1", &PlayerController::weight1);
  c.Field("weight2", &PlayerController::weight2);
  c.Field("weight3", &PlayerController::weight3);
  // The delayed calls and the animations reach these methods by name, so renaming one means
  // changing its callers too.
  c.Method("Weight1", &PlayerController::Weight1);
  c.Method("Weight2", &PlayerController::Weight2);
  c.Method("Weight3", &PlayerController::Weight3);
  c.Method("LiftUp", &PlayerController::LiftUp);
  c.Method("LevelUp", &PlayerController::LevelUp);
  c.Method("Attack", &PlayerController::Attack);
  c.Method("AttackSpeedUp", &PlayerController::AttackSpeedUp);
  c.Method("Hit", &PlayerController::Hit);
  c.Method("BossDie", &PlayerController::BossDie);
  c.Method("BossAttack", &PlayerController::BossAttack);
  c.Method("PlayerDie", &PlayerController::PlayerDie);
}
IRONSINK_COMPONENT(PlayerController);
