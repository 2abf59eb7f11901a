/*
 * Drives the boss battle from the lifts through the walk and the fight to a win or a loss, calling
 * the character's methods directly and reading the results back from the stage controller, the
 * animators and the battle UI. The Battle fixture builds a boss area and runs one frame before a
 * test body starts; the camera test at the end uses the plain BattleFixture and makes its own
 * nodes. Immediate effects are checked right after the call, while delayed ones need frames to
 * run, so several checks come in pairs just before and just after the expected moment. Nodes that
 * may be destroyed are reached through Live, which gives null once they are gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle_fixture.h"
#include "engine/effects/particle_emitter.h"

namespace stage_test {
namespace {

constexpr const char* kSpine = "Game_engine/Root/pelvis/spine_01/spine_02/spine_03";

class Battle : public BattleFixture {
 protected:
  Battle() {
    BuildBossArea();
    Frames(1);  // the character's first frame
  }
  engine::Color BodyColor() const { return player_->player_material_->color(); }
  // The bone is a path suffix glued onto kSpine: an empty string means spine_03 itself, and a
  // child path must start with a slash. The found node is used without a null check, so a wrong
  // path crashes the test instead of failing an expectation.
  engine::Vec3 Scale(const std::string& bone) const {
    return player_->node().Find(std::string(kSpine) + bone)->local_scale();
  }
  // Counts direct children only and leaves out those already marked for destruction, so a popup
  // counts as gone as soon as its destruction is requested, even if its node is still in the tree.
  int BattleUiChildren(const std::string& name) const {
    int n = 0;
    for (std::size_t i = 0; i < battle_ui_->child_count(); ++i)
      if (battle_ui_->child(i)->name() == name && !battle_ui_->child(i)->pending_destroy()) ++n;
    return n;
  }
};

TEST_F(Battle, EachLiftRecoloursAndGrowsTheThirdEndsTheTraining) {
  EXPECT_EQ(BodyColor(), PlayerController::kStartColor);
  for (int k = 0; k < 2; ++k) {
    // Two weights stand in the scene and in the controller's list, so that the third lift has
    // something to clear away.
    stage_->generated_.push_back(
        stage_->generate_obj_[1]->Instantiate(runtime_->scene(), {0, 8, 3}, {}, nullptr));
  }
  ASSERT_EQ(runtime_->scene().FindBySuffix("Weight1").size(), 2u);
  // Bulk grows by 0.3 a lift and muscle by 0.0001. The fourth row goes one past the three lift
  // colours: the colour must stay at the last one while the scales keep growing.
  const struct {
    engine::Color color;
    float bulk;    // spine and hands: all axes
    float muscle;  // muscles: x and z
  } after[] = {{PlayerController::kLiftColors[0], 1.3f, 1.0001f},
               {PlayerController::kLiftColors[1], 1.6f, 1.0002f},
               {PlayerController::kLiftColors[2], 1.9f, 1.0003f},
               {PlayerController::kLiftColors[2], 2.2f, 1.0004f}};
  for (int lift = 0; lift < 4; ++lift) {
    SCOPED_TRACE(lift + 1);
    player_->LevelUp();
    EXPECT_EQ(player_->lift_cnt_, lift + 1);
    EXPECT_EQ(BodyColor(), after[lift].color);
    EXPECT_NEAR(Scale("").x, after[lift].bulk, 1e-5);
    EXPECT_NEAR(Scale("").y, after[lift].bulk, 1e-5);
    EXPECT_NEAR(Scale("/clavicle_l/upperarm_l/lowerarm_l/hand_l").z, after[lift].bulk, 1e-5);
    engine::Vec3 muscle = Scale("/clavicle_r/upperarm_r/lowerarm_r/muscle_forearm_r");
    const float base = 0.18f;  // the forearm muscle's modelled scale
    // The muscle's growth is added to its modelled scale, not multiplied into it: after the first
    // lift x is 0.18 + 0.0001 = 0.1801, where a product would give 0.180018. The tolerance of 1e-6
    // is tight enough to tell the two apart.
    EXPECT_NEAR(muscle.x, base + (after[lift].muscle - 1), 1e-6);
    EXPECT_NEAR(muscle.y, 0.22f, 1e-6) << "y stays";
    EXPECT_EQ(BattleUiChildren("BulkUp"), 1) << "one banner per lift";
    engine::Node* effect = player_->node().Find(std::string(kSpine) + "/EvolutionEffect/Sparks");
    EXPECT_TRUE(effect->Get<engine::ParticleEmitter>()->is_playing());
    if (lift == 2) {
      // The list is empty as soon as LevelUp returns, but the nodes are looked up only after a
      // frame has run.
      EXPECT_TRUE(stage_->generated_.empty());
      Frames(1);
      EXPECT_EQ(runtime_->scene().FindBySuffix("Weight1").size(), 0u) << "the weights are gone";
      EXPECT_EQ(Live(stage_->bosses)->Find("Basket"), nullptr);
      EXPECT_EQ(CharacterAnimator().CurrentStateName(), "Walk");
      // With the frame above, the waits add up to a little over 0.15, 0.22 and 0.29 s. They fall
      // before the 0.2 s end of training, after it, and after the banner's 0.25 s.
      Seconds(0.15f);
      EXPECT_EQ(BattleUiChildren("BulkUp"), 1) << "the third banner goes after 0.25 s";
      EXPECT_EQ(stage_->mode(), StageController::MODE::NONE);
      Seconds(0.07f);
      EXPECT_EQ(stage_->mode(), StageController::MODE::MOVE) << "EndTraining 0.2 s after";
      Seconds(0.07f);
      EXPECT_EQ(BattleUiChildren("BulkUp"), 0);
    } else {
      // The waits of 0.95 and 1.05 s bracket the banner's one second. Waiting it out also leaves
      // no old banner behind to spoil the count of one at the next lift.
      Seconds(0.95f);
      EXPECT_EQ(BattleUiChildren("BulkUp"), 1);
      Seconds(0.1f);
      EXPECT_EQ(BattleUiChildren("BulkUp"), 0) << "other banners go after 1 s";
    }
  }
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(Battle, TheLiftAnimationLevelsUpOncePerLiftUntilTheWalk) {
  player_->LiftUp();
  std::vector<float> lift_times;
  int last = 0;
  // The limit of 600 frames keeps a lift animation that never levels up from hanging the test; the
  // size check after the loop then fails.
  for (int i = 0; i < 600 && player_->lift_cnt_ < 3; ++i) {
    Frames(1);
    // The count is sampled once a frame. Two lifts within one frame would add a single time,
    // leaving fewer than three entries for the size check to catch.
    if (player_->lift_cnt_ != last) {
      last = player_->lift_cnt_;
      lift_times.push_back(static_cast<float>(runtime_->time().since_start()));
    }
  }
  ASSERT_EQ(lift_times.size(), 3u);
  EXPECT_NEAR(lift_times[1] - lift_times[0], lift_times[2] - lift_times[1], 0.02f);
  Frames(1);
  EXPECT_EQ(CharacterAnimator().CurrentStateName(), "Walk");
  Seconds(3);
  EXPECT_EQ(player_->lift_cnt_, 3) << "the walk ends the lifting";
}

TEST_F(Battle, TheWalkEndsAtTheBattlePointAndStartsTheFight) {
  engine::Node* point = Live(stage_->boss_)->Find("BattlePoint");
  const float distance = (point->position() - player_->node().position()).Length();
  const float step = runtime_->time().fixed_delta() * player_->move_speed_;
  int steps = 0;
  while (stage_->mode() != StageController::MODE::BATTLE && steps < 1000) {
    player_->Move();
    ++steps;
  }
  // Move is called without running frames, so steps counts calls. A last partial step still takes
  // a whole call, hence the ceiling: 10.5 steps' worth of distance needs 11 calls. The exact
  // position check below shows that this last call lands on the point and does not overshoot.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(distance / step)));
  EXPECT_EQ(player_->node().position(), point->position());
  engine::Vec3 facing = player_->node().forward();
  EXPECT_GT(facing.z, 0.99f) << "faces the boss";
  EXPECT_TRUE(Live(stage_->boss_hp_ui_)->active_self());
  EXPECT_TRUE(Live(stage_->tap_context_)->active_self());
  EXPECT_TRUE(Live(stage_->battle_timer_)->active_self());
  EXPECT_FALSE(Live(stage_->battle_start_ui_)->active_self());

  // Standing on the point already: the first step starts the battle again.
  stage_->mode_ = StageController::MODE::MOVE;
  player_->Move();
  EXPECT_EQ(stage_->mode(), StageController::MODE::BATTLE);

  // No frame has run since either battle start, so both count from the same moment, and 0.45 and
  // 0.55 s lie on either side of the delay.
  Seconds(0.45f);
  EXPECT_NE(CharacterAnimator().CurrentStateName(), "Attack");
  Seconds(0.1f);
  EXPECT_EQ(CharacterAnimator().CurrentStateName(), "Attack") << "Attack 0.5 s after the start";
}

TEST_F(Battle, BlowsDealTheWholeWeightAndTheThirdFellsTheBoss) {
  // The stored value exists only so that its deletion by the win can be seen below.
  runtime_->settings().SetInt("TimerLevel", 2);
  stage_->gross_weight_ = 100;
  stage_->mode_ = StageController::MODE::BATTLE;
  // The boss starts with 250, so blows of 100 leave 150 and 50. The third would leave -50, which
  // is held at 0, while its popup still shows the whole 100.
  const char* left[] = {"150.0", "50.0", "0.0"};
  for (int blow = 0; blow < 3; ++blow) {
    player_->Hit();
    EXPECT_EQ(Label("BossHp/GaugeHP/TMP_HP"), left[blow]);
    EXPECT_EQ(Label("Damage/Size/TMP_Damage"), "100.0");
    EXPECT_TRUE(
        Live(stage_->boss_)->Find("HitEffect")->Get<engine::ParticleEmitter>()->is_playing());
    Seconds(0.6f);
    EXPECT_EQ(BattleUiChildren("Damage"), 0) << "the popup goes after 0.5 s";
  }
  EXPECT_FLOAT_EQ(battle_ui_->Find("BossHp/GaugeHP")->Get<engine::Image>()->fill_amount(), 0);
  EXPECT_TRUE(stage_->boss_die_);
  EXPECT_EQ(stage_->mode(), StageController::MODE::NONE);
  EXPECT_TRUE(Live(stage_->victory_ui_)->active_self());
  EXPECT_FALSE(Live(stage_->boss_hp_ui_)->active_self());
  EXPECT_FALSE(Live(stage_->tap_context_)->active_self());
  EXPECT_FALSE(runtime_->settings().HasKey("TimerLevel")) << "a win deletes stored settings";
  EXPECT_EQ(CharacterAnimator().CurrentStateName(), "Win");
  EXPECT_EQ(BossAnimator().CurrentStateName(), "Die");

  player_->Hit();  // after the fall: nothing changes
  EXPECT_EQ(BattleUiChildren("Damage"), 0);
  EXPECT_EQ(stage_->boss_hp_, 0);
}

TEST_F(Battle, WithNothingLiftedTheBossNeverFalls) {
  stage_->gross_weight_ = 0;
  for (int blow = 0; blow < 5; ++blow)
    player_->Hit();
  // A blow of zero weight is not skipped: its popup still appears, reading 0.0, and the health
  // stays at the full 250.
  EXPECT_EQ(Label("BossHp/GaugeHP/TMP_HP"), "250.0");
  EXPECT_EQ(Label("Damage/Size/TMP_Damage"), "0.0");
  EXPECT_FALSE(stage_->boss_die_);
}

TEST_F(Battle, TapsSpeedBothUpFromTwoToSix) {
  player_->AttackSpeedUp();
  EXPECT_FLOAT_EQ(CharacterAnimator().speed(), 2);
  EXPECT_FLOAT_EQ(BossAnimator().speed(), 2);
  // The first tap gives 2, so these 16 have to cover the remaining 4; equal steps smaller than
  // 0.25 would not reach 6.
  for (int i = 0; i < 16; ++i)
    player_->AttackSpeedUp();
  EXPECT_FLOAT_EQ(CharacterAnimator().speed(), 6);
  EXPECT_FLOAT_EQ(BossAnimator().speed(), 6);
}

TEST_F(Battle, PosesShowOnceEach) {
  PlayerController* player = player_;
  // The three poses share one animator trigger but each remembers its own showing: the second and
  // third still fire after the first is spent. The trigger is reset by hand between the calls,
  // since otherwise it would still be set from the first call and hide whether the second one set
  // it again.
  const std::function<void()> poses[] = {[player] { player->Weight1(); },
                                         [player] { player->Weight2(); },
                                         [player] { player->Weight3(); }};
  for (const auto& pose : poses) {
    pose();
    EXPECT_TRUE(CharacterAnimator().GetTrigger("Weight"));
    CharacterAnimator().ResetTrigger("Weight");
    pose();
    EXPECT_FALSE(CharacterAnimator().GetTrigger("Weight")) << "a second call does nothing";
  }
}

TEST_F(Battle, OutOfTimeTheBossAttacksAndTheCharacterFallsHalfASecondLater) {
  runtime_->settings().SetInt("TimerLevel", 2);
  // No battle start has run here, so the gauge and the timer are switched on by hand; otherwise
  // finding them inactive after the loss would prove nothing.
  Live(stage_->boss_hp_ui_)->SetActive(true);
  Live(stage_->battle_timer_)->SetActive(true);
  player_->BossAttack();
  EXPECT_FLOAT_EQ(CharacterAnimator().speed(), 1);
  EXPECT_FLOAT_EQ(BossAnimator().speed(), 2);
  Frames(1);
  EXPECT_EQ(BossAnimator().CurrentStateName(), "Attack");
  Seconds(0.45f);
  EXPECT_FALSE(Live(stage_->lose_ui_)->active_self());
  Seconds(0.1f);
  EXPECT_TRUE(Live(stage_->lose_ui_)->active_self());
  EXPECT_FALSE(Live(stage_->boss_hp_ui_)->active_self());
  EXPECT_FALSE(Live(stage_->battle_timer_)->active_self());
  EXPECT_EQ(CharacterAnimator().CurrentStateName(), "Die");
  EXPECT_TRUE(player_->node().Find("HitEffect")->Get<engine::ParticleEmitter>()->is_playing());
  EXPECT_TRUE(runtime_->settings().HasKey("TimerLevel")) << "a loss keeps stored settings";
}

// The boss area goes (a stage rebuilt under a running fight): the frames after it walk and
// fight nothing, and neither the stage controller nor the character touches the freed nodes.
TEST_F(Battle, ABossAreaDestroyedMidFightLeavesTheNextFramesHarmless) {
  struct Case {
    const char* name;
    StageController::MODE mode;
  };
  for (const Case& c : {Case{"walking", StageController::MODE::MOVE},
                        Case{"fighting", StageController::MODE::BATTLE}}) {
    SCOPED_TRACE(c.name);
    // The first round uses the area built by the fixture. It destroys that area, character
    // included, so the second round has to build a new one.
    if (!Live(stage_->bosses)) {
      BuildBossArea();
      Frames(1);
    }
    stage_->mode_ = c.mode;
    stage_->time_battle_ = 5;
    Frames(2);
    runtime_->scene().Destroy(Live(stage_->bosses));
    Frames(1);
    ASSERT_EQ(Live(stage_->boss_), nullptr);
    ASSERT_EQ(Live(stage_->player_controller_), nullptr) << "the character went with its area";

    // New nodes take the freed slots: the old references must not pick them up.
    for (int i = 0; i < 20; ++i)
      runtime_->scene().CreateNode("Boss");
    Frames(10);
    EXPECT_EQ(Live(stage_->boss_), nullptr);
    EXPECT_EQ(stage_->mode(), c.mode) << "nothing left to end the walk or the fight";
    EXPECT_FALSE(Live(stage_->lose_ui_)->active_self());
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The character outlives its boss: its walk, blows and taps skip the boss that is gone.
TEST_F(Battle, TheCharacterWithItsBossDestroyedStandsStillAndHitsNothing) {
  // Only the boss node goes, unlike in the test above, and the frame after it lets the destruction
  // take effect before the references are read.
  runtime_->scene().Destroy(Live(stage_->boss_));
  Frames(1);
  ASSERT_EQ(Live(player_->boss_), nullptr);
  engine::Vec3 where = player_->node().position();
  stage_->mode_ = StageController::MODE::MOVE;
  Frames(5);
  EXPECT_EQ(player_->node().position(), where) << "no battle point to walk to";
  EXPECT_EQ(stage_->mode(), StageController::MODE::MOVE);

  stage_->gross_weight_ = 100;
  stage_->mode_ = StageController::MODE::BATTLE;
  player_->Hit();
  EXPECT_FLOAT_EQ(stage_->boss_hp_, 150) << "the blow still counts on the stage controller";
  player_->AttackSpeedUp();
  player_->BossAttack();
  Seconds(0.6f);
  EXPECT_TRUE(Live(stage_->lose_ui_)->active_self());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The battle view is the content's choice. By default the rig turns to the character in the
// walk only and then just follows it at the constructor's offset, whatever offset the content
// names; with both options set (as our content does) it keeps aiming at the character in the
// battle, from the content's offset.
TEST_F(BattleFixture, TheBattleViewFollowsByDefaultAndKeepsAimingWhereTheContentAsksForIt) {
  // The three offsets differ, so comparing battle_camera_pos_ with the expected one shows which
  // source won. Both text cases name kContent, yet the first must end up with kDefault.
  const engine::Vec3 kDefault{-3, 11, -15.7f};
  const engine::Vec3 kContent{-13, 5, 1.5f};
  const engine::Vec3 kOurs{-16.5f, 5, 1.5f};  // templates/game/stage_controller's offset
  struct Case {
    const char* what;
    std::shared_ptr<const engine::ObjectTemplate> view;
    bool aims;
    engine::Vec3 offset;
  };
  // The fields are spliced in right after the offset's array, so a non-empty string has to begin
  // with a comma to keep the JSON valid.
  auto from_text = [&](const std::string& fields) {
    return engine::ObjectTemplate::FromText(
        runtime_->assets(),
        R"({"node": {"name": "View", "components": [{"type": "StageController",
            "battle_camera_pos_": [-13, 5, 1.5])" +
            fields + "}]}}",
        "battle_view_test");
  };
  const Case cases[] = {
      {"the defaults", from_text(""), false, kDefault},
      {"both options set",
       from_text(R"(, "battle_keeps_aiming_": true, "battle_camera_pos_from_content_": true)"),
       true, kContent},
      {"our content", Template("templates/game/stage_controller"), true, kOurs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* view = c.view->Instantiate(runtime_->scene())->Get<StageController>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->battle_keeps_aiming_, c.aims);
    EXPECT_EQ(view->battle_camera_pos_, c.offset);
    engine::Node* rig = Rig("ViewRig", true);
    engine::Node* fighter = runtime_->scene().CreateNode("Fighter");
    fighter->SetPosition({4, 0, 6});
    // The quarter turn puts the fighter's forward direction along the x axis, so an aim point
    // taken along world z instead would miss.
    fighter->SetLocalEuler({0, 90, 0});
    view->camera_battle = rig;
    view->player_ = fighter;
    view->time_battle_ = 100;
    view->mode_ = StageController::MODE::BATTLE;
    engine::Node* rot = rig->Find("Center/Rot");
    Frames(200);
    // The aim checks below mean something only if the battle is still on after 200 frames.
    ASSERT_EQ(view->mode(), StageController::MODE::BATTLE);
    EXPECT_LT(engine::Vec3::Distance(rig->position(), fighter->position()), 1e-3f)
        << "the rig follows the character either way";
    EXPECT_LT(engine::Vec3::Distance(rig->Find("Center")->local_position(), c.offset), 1e-3f);
    const engine::Vec3 aim = fighter->position() + engine::Vec3::Up() * 4 + fighter->forward() * 2;
    // The dot product of two unit directions is 1 when they agree; a tolerance of 1e-4 allows a
    // bit under one degree. The battle is checked before the walk because the walk turns the rig,
    // after which the exact zero rotation expected of the default case could no longer hold.
    const engine::Vec3 to_aim = (aim - rot->position()).Normalized();
    if (c.aims)
      EXPECT_NEAR(rot->forward().Dot(to_aim), 1, 1e-4) << "aims at the character";
    else
      EXPECT_EQ(rot->local_euler(), (engine::Vec3{})) << "the battle step does not turn the rig";

    // The walk turns the rig in every case.
    view->mode_ = StageController::MODE::MOVE;
    Frames(2);
    // The fighter has not moved, so the aim point is reused, but the direction is taken afresh
    // from where the rig's node stands now.
    EXPECT_NEAR(rot->forward().Dot((aim - rot->position()).Normalized()), 1, 1e-4);
    // The view stays in the scene during the following cases, so it is taken out of the walk
    // before the next one starts.
    view->mode_ = StageController::MODE::NONE;
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace stage_test
