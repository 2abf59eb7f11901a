// The game's stages as shipped: every stage's layout and boss area build through the real
// loaders, their objects are kinds the game can weigh and throw, they rest on the floor inside
// the walls, and the game-data definition lists the same stages.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data/data_def_content.h"
#include "engine/scene/node.h"
#include "hole/fall_object_weight.h"
#include "stage/player_controller.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

// The inner faces of the stage's walls (templates/game/stage_controller: walls 1 thick at
// x = +-8.5 and z = +-12.5).
constexpr float kWallX = 8.0f, kWallZ = 12.0f;

class StageContent : public StageFixture {};

TEST_F(StageContent, EveryStageHasALayoutABossAreaAndHitPoints) {
  const std::size_t n = stage_->bosses_.size();
  ASSERT_GT(n, 0u);
  EXPECT_EQ(stage_->fall_obj_.size(), n);
  EXPECT_EQ(stage_->boss_hp_max_.size(), n);
  EXPECT_GT(stage_->time_battle_max_, 0);
  std::set<std::string> files;
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_TRUE(stage_->fall_obj_[i]) << "stage " << i << " has no layout";
    ASSERT_TRUE(stage_->bosses_[i]) << "stage " << i << " has no boss area";
    EXPECT_GT(stage_->boss_hp_max_[i], 0) << "stage " << i;
    EXPECT_TRUE(files.insert(stage_->fall_obj_[i]->file()).second)
        << stage_->fall_obj_[i]->file() << " is the layout of two stages";
  }
  // Each stage's theme has its looks (tools/art/place_looks.py writes them from this list).
  ASSERT_EQ(stage_->themes_.size(), n) << "themes_ needs one theme a stage";
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(stage_->ThemeOf(static_cast<int>(i)), stage_->themes_[i]);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(IRONSINK_SOURCE_ASSETS) /
                                        "templates/themes" / (stage_->themes_[i] + ".json")))
        << "stage " << i << "'s theme \"" << stage_->themes_[i] << "\" has no looks";
  }
  EXPECT_EQ(stage_->ThemeOf(static_cast<int>(n)), "");
  EXPECT_EQ(stage_->ThemeOf(-1), "");
  EXPECT_LE(stage_->time_battle_by_stage_.size(), n) << "battle times for stages that are not";
  for (std::size_t i = 0; i < stage_->time_battle_by_stage_.size(); ++i)
    EXPECT_GT(stage_->time_battle_by_stage_[i], 0) << "stage " << i << "'s battle time";
}

// A stage with a battle time of its own fights for it, the timer bar measured against it; the
// stages past the list fight for the common length.
TEST_F(StageContent, EachStageFightsForItsOwnBattleTime) {
  stage_->time_battle_max_ = 20;
  stage_->time_battle_by_stage_ = {75};
  stage_->CreateStage(0);
  EXPECT_FLOAT_EQ(stage_->time_battle_, 75);
  EXPECT_FLOAT_EQ(stage_->time_battle_stage_max_, 75);
  stage_->CreateStage(1);
  EXPECT_FLOAT_EQ(stage_->time_battle_, 20);
  EXPECT_FLOAT_EQ(stage_->time_battle_stage_max_, 20);
}

TEST_F(StageContent, EveryStageBuildsAndItsObjectsSettleOnTheFloorInsideTheWalls) {
  for (int s = 0; s < static_cast<int>(stage_->bosses_.size()); ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    stage_->CreateStage(s);
    Step(60);
    engine::Node* objects = Live(stage_->stage)->Find("FallObjects" + std::to_string(s));
    ASSERT_NE(objects, nullptr) << "the layout's root is not named FallObjects" << s;
    ASSERT_GT(objects->child_count(), 0u);
    engine::Node* area = Live(stage_->bosses);
    ASSERT_NE(area, nullptr);
    for (const char* name : {"Boss", "Boss/BattlePoint", "Basket", "Basket/ThrowTarget", "Player",
                             "Holes_Battle/HoleParent/Canvas/imgGauge"})
      EXPECT_NE(area->Find(name), nullptr) << name;
    EXPECT_NE(Live(stage_->player_controller_), nullptr);
    for (std::size_t i = 0; i < objects->child_count(); ++i) {
      const engine::Node* o = objects->child(i);
      SCOPED_TRACE(o->name());
      // A kind the hole weighs and the training throws as the same kind.
      EXPECT_GT(FallObjectWeight(o->tag()), 0) << "tag \"" << o->tag() << "\"";
      const int kind = o->tag().empty() ? -1 : o->tag()[0] - '0';
      ASSERT_TRUE(kind >= 0 && kind < static_cast<int>(stage_->generate_obj_.size()));
      ASSERT_TRUE(stage_->generate_obj_[static_cast<std::size_t>(kind)]);
      EXPECT_EQ(stage_->generate_obj_[static_cast<std::size_t>(kind)]->root().tag, o->tag());
      EXPECT_EQ(o->layer(), runtime_.project().LayerByName("FallObject"));
      // Resting where it was placed: not sunk, not stacked on another, not pushed by a wall.
      const engine::Vec3 p = o->position();
      const float half = o->local_scale().x / 2;
      EXPECT_NEAR(p.y, o->local_scale().y / 2, 0.05f);
      EXPECT_LT(std::abs(p.x) + half, kWallX);
      EXPECT_LT(std::abs(p.z) + half, kWallZ);
    }
    EXPECT_TRUE(stage_->falled_.empty()) << "an object lay over the hole's start";
  }
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(StageContent, TheDataDefinitionListsTheStagesAndLoopsInsideTheList) {
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/data_def_rel.json", std::ios::binary);
  ASSERT_TRUE(in);
  DataDefContent content;
  content.Load(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  ASSERT_TRUE(content.data.stage_list);
  const auto& list = *content.data.stage_list;
  ASSERT_EQ(list.size(), stage_->bosses_.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i].no, static_cast<int>(i)) << "stage_list[" << i << "].no";
  EXPECT_GE(content.data.loop_stage_index, 0);
  EXPECT_LT(content.data.loop_stage_index, static_cast<int>(list.size()));
}

}  // namespace
}  // namespace stage_testing
