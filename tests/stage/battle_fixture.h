// A stage controller on a hand-built stage: the battle UI nodes it expects, two camera rigs,
// and the boss area of stage 0 built from the game's own templates.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/view/camera.h"
#include "stage/basket_controller.h"
#include "stage/generate_action.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"
#include "tests/support/game_project.h"

namespace stage_test {

using test_support::GameProject;

// The constructor builds the UI, the cameras and the templates; BuildBossArea then adds the
// fighters. Until it has run player_ is null, so CharacterAnimator and BossAnimator must not be
// called. runtime_ owns the scene, and the node and component pointers only point into it.
class BattleFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  BattleFixture()
      : runtime_(
            std::make_unique<engine::Runtime>(GameProject(), IRONSINK_SOURCE_ASSETS, nullptr, 7)) {
    runtime_->log().SetConsole(false);
    // Logged errors do not stop a run, so their lines are collected here for a test to check that
    // errors_ is empty or holds the line it expects.
    runtime_->log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::kError) errors_.push_back(line);
    });
    engine::Scene& scene = runtime_->scene();
    engine::Node* root = scene.CreateNode("StageController");
    stage_ = root->AddComponent<StageController>();
    battle_ui_ = scene.CreateNode("Battle");
    for (const char* name :
         {"BattleStart", "TMP_Context", "TapContext", "Timer", "Victory", "Lose"}) {
      // Hidden at the start, so that a test that finds one active knows the code under test showed
      // it.
      battle_ui_->CreateChild(name)->SetActive(false);
    }
    battle_ui_->Find("Timer")
        ->CreateChild("Size")
        ->CreateChild("TimeGauge")
        ->AddComponent<engine::Image>();
    engine::Node* pound = battle_ui_->CreateChild("Pound");
    pound->CreateChild("Size")->CreateChild("TMP_Pound")->AddComponent<engine::TextLabel>();
    engine::Node* hp = battle_ui_->CreateChild("BossHp");
    engine::Node* gauge = hp->CreateChild("GaugeHP");
    gauge->AddComponent<engine::Image>();
    gauge->CreateChild("TMP_HP")->AddComponent<engine::TextLabel>();
    hp->SetActive(false);
    timeup_ = scene.CreateNode("TimeUp");

    stage_->game_ui_battle_ = battle_ui_;
    stage_->timeup_ui_ = timeup_;
    stage_->battle_start_ui_ = battle_ui_->Find("BattleStart");
    stage_->tmp_context_ = battle_ui_->Find("TMP_Context");
    stage_->pound_ui_ = pound;
    stage_->boss_hp_ui_ = hp;
    stage_->tap_context_ = battle_ui_->Find("TapContext");
    stage_->battle_timer_ = battle_ui_->Find("Timer");
    stage_->victory_ui_ = battle_ui_->Find("Victory");
    stage_->lose_ui_ = battle_ui_->Find("Lose");
    // One rig starts with its camera enabled and the other without, so a single camera is on
    // before the battle.
    stage_->camera_hole_ = Rig("HoleCamera", true);
    stage_->camera_battle = Rig("BattleCamera", false);

    // The index in generate_obj_ is the kind's number, so the loading order matters:
    // generate_obj_[1] is weight_1, which the lift test instantiates.
    for (int k = 0; k < GenerateAction::kKindCount; ++k)
      stage_->generate_obj_.push_back(Template("templates/weights/weight_" + std::to_string(k)));
    stage_->damage_ = Template("templates/battle_ui/damage");
    stage_->bulk_up_ = Template("templates/battle_ui/bulk_up");
    stage_->boss_hp_max_ = {250};
  }

  // Builds the boss area of `stage_num` the way a stage build wires it.
  void BuildBossArea(int stage_num = 0) {
    stage_->current_stage_num_ = stage_num;
    // Read without a bounds check, and the constructor gives boss_hp_max_ one entry, for stage 0.
    // A test of stage 1 has to append a second value before the call.
    stage_->boss_hp_ = stage_->boss_hp_max_[static_cast<std::size_t>(stage_num)];
    auto area = Template("templates/bosses/boss_stage_" + std::to_string(stage_num));
    // A second call builds a new area and repoints the references below, which is how a test
    // carries on after destroying the first one.
    engine::Node* bosses = area->Instantiate(runtime_->scene());
    stage_->bosses = bosses;
    stage_->boss_ = bosses->Find("Boss");
    stage_->basket_ = bosses->Find("Basket");
    stage_->img_gauge_ = bosses->Find("Holes_Battle/HoleParent/Canvas/imgGauge");
    stage_->player_ = bosses->Find("Player");
    stage_->player_controller_ = Live(stage_->player_)->Get<PlayerController>();
    player_ = Live(stage_->player_controller_);
    player_->stage_controller_ = stage_;
    player_->boss_ = Live(stage_->boss_);
  }

  std::shared_ptr<const engine::ObjectTemplate> Template(const std::string& path) {
    return runtime_->assets().Load<engine::ObjectTemplate>(path);
  }

  // The game's own hole camera is reached by the same path, Center/Rot/Zoom/MainCamera, so the
  // names and the nesting must stay as they are.
  engine::Node* Rig(const std::string& name, bool camera_on) {
    engine::Node* rig = runtime_->scene().CreateNode(name);
    engine::Node* zoom = rig->CreateChild("Center")->CreateChild("Rot")->CreateChild("Zoom");
    auto* camera = zoom->CreateChild("MainCamera")->AddComponent<engine::Camera>();
    camera->SetEnabled(camera_on);
    return rig;
  }

  // The node or component `ref` names while it lives; null once it is destroyed.
  engine::Node* Live(const engine::NodeRef& ref) const { return runtime_->scene().Resolve(ref); }
  template <class T>
  T* Live(const engine::ComponentRef<T>& ref) const {
    return runtime_->scene().Resolve(ref);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime_->RunFrame(kFrame);
  }
  // Rounds to the nearest whole frame, as a quotient just under a whole number would otherwise
  // lose one: 0.45 s is 27 frames, and 0.07 s, or 4.2 frames, becomes 4.
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  // The path starts below the Battle node and must lead to a node with a TextLabel, since neither
  // lookup is checked for null.
  std::string Label(const std::string& path) const {
    return battle_ui_->Find(path)->Get<engine::TextLabel>()->text();
  }
  engine::Animator& CharacterAnimator() const { return *player_->node().Get<engine::Animator>(); }
  engine::Animator& BossAnimator() const { return *Live(stage_->boss_)->Get<engine::Animator>(); }

  std::unique_ptr<engine::Runtime> runtime_;
  std::vector<std::string> errors_;
  StageController* stage_ = nullptr;
  // A plain pointer, unlike the references in stage_: once the boss area is destroyed it must not
  // be used until BuildBossArea sets it again.
  PlayerController* player_ = nullptr;
  engine::Node* battle_ui_ = nullptr;
  engine::Node* timeup_ = nullptr;
};

}  // namespace stage_test
