// The stage controller: builds a stage from its templates, holds the state its phases share
// and drives the stage through its modes in the physics step.
//
// Its operations live in three files, one per phase of a stage:
//   stage_controller.cpp           building a stage, the mode machine, the upgrades
//   stage_controller_training.cpp  the stepwise routines between the hole phase and the lift
//   stage_controller_battle.cpp    the battle operations
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/do_nothing.h"
#include "engine/loop/routine.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object_template.h"
#include "hole/rig_canvases.h"
#include "stage/battle_outcome.h"
#include "stage/coin_pay.h"

namespace engine {
class Image;
}

class GameView;
class HoleController;
class GetCollider;
class PlayerController;

class StageController : public engine::Component {
 public:
  // Where the game's main scene puts the stage controller's node.
  static constexpr const char* kScenePath = "App/GameMain/GameView/StageController";

  enum class MODE : std::int32_t {
    NONE = 0,
    HOLE = 1,
    CAMERABACK = 2,
    GENERATE = 3,
    CAMERAZOOM = 4,
    MOVE = 5,
    BATTLE = 6,
  };
  using TemplateRef = std::shared_ptr<const engine::ObjectTemplate>;

  // The battle rig's offset from the character unless the content gives its own.
  static constexpr engine::Vec3 kBattleCameraPos{-3, 11, -15.7f};

  // Keeps the default battle offset unless the content's is to be used.
  void HandleCreate();

  // --- wiring (the stage view)
  void SetGameView(GameView* obj);
  void SetCallBackArrivalUI(std::function<void(const std::string&)> callback) {
    callback_arrival_ui_ = std::move(callback);
  }
  void SetCallBackEraseUpgrade(std::function<void()> callback) {
    callback_erase_upgrade_ = std::move(callback);
  }
  void SetCamera(engine::Node* camera1, engine::Node* camera2);
  void SetGameUI(engine::Node* gameuihole, engine::Node* gameuibattle);

  // --- building and the mode machine
  void CreateStage(int stagenum);
  void HandlePhysicsStep();
  // The battle hole's UI shows only while the battle camera draws.
  void HandleLateFrame();
  void EndTraining();
  void NextStage();
  void RetryStage();

  // --- upgrades
  void TimeUpGrade();
  void SizeUpGrade();
  void WeightUpGrade();

  // --- training: stepwise routines
  engine::Routine StartTraining();
  engine::Routine GenerateWeight();
  engine::Routine LiftUp();

  // --- battle
  void BulkUp(int cnt);
  void BattleStart();
  void SubtructBossHP();
  void PlayerDie();

  // The weights the throwing lands in all: those thrown in this attempt and the captures still
  // to throw.
  float WeightsToLand() const { return static_cast<float>(generated_.size() + falled_.size()); }

  // The battle so far, as the end cards and the loss reason read it.
  battle::Record BattleRecord() const;

  MODE mode() const { return mode_; }
  // The theme of stage `stage` (themes_), empty for a stage past that list.
  std::string_view ThemeOf(int stage) const;
  // Sets the mode and writes the change to the trace.
  void SetMode(MODE mode);

  // Fields in declaration order; "editor" ones come from content.
  engine::ComponentRef<GameView> game_view_;
  engine::ComponentRef<HoleController> hole_controller_;
  engine::ComponentRef<GetCollider> get_collider_;
  engine::ComponentRef<PlayerController> player_controller_;
  std::vector<TemplateRef> fall_obj_;  // editor: one per stage
  std::vector<TemplateRef> bosses_;    // editor: one per stage
  // editor: one per stage, the theme its looks and its music are of ("street", "park",
  // "toys"): the sound content's tracks name the theme they play in, and tools/make_models.py
  // and tools/art/place_looks.py build each stage's looks from this list.
  std::vector<std::string> themes_;
  std::vector<TemplateRef> generate_obj_;  // editor: one per object kind 0 to 8
  TemplateRef damage_;                     // editor
  TemplateRef bulk_up_;                    // editor
  engine::NodeRef stage;
  engine::NodeRef bosses;
  engine::NodeRef boss_;
  engine::NodeRef player_;
  engine::NodeRef basket_;
  engine::NodeRef camera_hole_;
  engine::NodeRef camera_battle;
  engine::NodeRef hole_parent_;
  engine::NodeRef game_ui_hole_;
  engine::NodeRef game_ui_battle_;
  engine::NodeRef timeup_ui_;
  engine::NodeRef battle_start_ui_;
  engine::NodeRef tmp_context_;
  engine::NodeRef img_gauge_;
  engine::NodeRef boss_hp_ui_;
  engine::NodeRef tap_context_;
  engine::NodeRef battle_timer_;
  engine::NodeRef victory_ui_;
  engine::NodeRef lose_ui_;
  engine::NodeRef pound_ui_;
  // The boss area's hole, looked up once per boss area (`battle_hole_of_`) for the late frame.
  engine::NodeRef battle_hole_;
  engine::NodeRef battle_hole_of_;
  RigCanvases battle_hole_canvases_;
  float time_max_ = 0;
  float time_battle_max_ = 0;  // editor
  // Editor: the battle's length per stage, in seconds; a stage past the list's end fights for
  // `time_battle_max_`.
  std::vector<float> time_battle_by_stage_;
  // The battle's length on the stage being played (set by Init).
  float time_battle_stage_max_ = 0;
  float time_ = 0;
  float time_battle_ = 5;
  float gross_weight_ = 0;
  float weight_magnification_ = 1;
  std::vector<std::string> falled_;         // the captures still to throw
  std::vector<engine::NodeRef> generated_;  // the weights thrown in this attempt
  // The battle rig's offset from the character it follows in the walk and the battle.
  engine::Vec3 battle_camera_pos_{kBattleCameraPos};
  bool is_generating_ = false;
  std::vector<float> boss_hp_max_;  // editor: one per stage
  float boss_hp_ = 0;
  bool boss_die_ = false;
  int basket_in_cnt = 0;
  float falled_max_ = 0;  // WeightsToLand() as the throwing last saw it
  int current_stage_num_ = 0;
  // The battle as played: blows that reached the standing boss, and the attack speed's share
  // of its fastest summed over the battle's physics steps.
  int battle_blows_ = 0;
  float battle_speed_share_sum_ = 0;
  int battle_speed_samples_ = 0;
  // Editor: what an attempt pays (see stage/coin_pay.h).
  coins::Rule coins_;
  // What the attempt's end paid, for its end card; the stage view sets it when it pays.
  int coins_paid_ = 0;
  MODE mode_ = MODE::NONE;
  // Editor: the battle view. By default the rig turns to the character only in the walk and
  // then just follows it in the battle, at `kBattleCameraPos` whatever the content gives as
  // `battle_camera_pos_`. Our content departs from that view: it sets both options for a
  // side-on view, a camera at the character's side that keeps aiming at the character through
  // the battle, so that both fighters are in the picture; a camera at the character's side that
  // only followed would end up looking past both of them.
  bool battle_keeps_aiming_ = false;             // the battle step turns the rig as the walk does
  bool battle_camera_pos_from_content_ = false;  // the content's `battle_camera_pos_` is used
  std::function<void(const std::string&)> callback_arrival_ui_ =
      engine::DoNothing<const std::string&>();
  std::function<void()> callback_erase_upgrade_ = engine::DoNothing<>();

  static void Describe(engine::ClassBuilder<StageController>& c);

 private:
  void Init();
  void TraceMode();
  MODE traced_mode_ = MODE::NONE;  // the mode last written to the trace
};
