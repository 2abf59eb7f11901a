// What the game's cameras show, on the game's own scene at two screen sizes: points of the
// character, the basket and the boss projected with the drawing camera's matrices during the
// lifts and the battle, and the rays through the hole camera's screen corners at every edge of
// the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/renderer_bounds.h"
#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/math/matrix.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "flow/game_view.h"
#include "hole/ground_framing.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"
#include "tests/flow/game_fixture.h"

namespace {

using MODE = StageController::MODE;

struct ScreenSize {
  int width, height;
};

// A box's corners on screen in normalised device coordinates (-1 to 1 on both axes).
struct ScreenBox {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool in_front = true;

  bool InsideView() const { return in_front && x0 >= -1 && x1 <= 1 && y0 >= -1 && y1 <= 1; }
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

ScreenBox Project(const engine::Camera& camera, engine::Vec2 screen, const engine::Bounds& b) {
  engine::Mat4 to_clip = camera.ProjectionMatrix(camera.Aspect(screen)) * camera.ViewMatrix();
  ScreenBox box;
  for (engine::Vec3 p : b.Corners()) {
    engine::Vec4 c = to_clip * engine::Vec4{p.x, p.y, p.z, 1};
    if (!(c.w > camera.near_)) {
      box.in_front = false;
      continue;
    }
    box.x0 = std::min(box.x0, c.x / c.w), box.x1 = std::max(box.x1, c.x / c.w);
    box.y0 = std::min(box.y0, c.y / c.w), box.y1 = std::max(box.y1, c.y / c.w);
  }
  return box;
}

// What a renderer shows, in the world: the box around a model's vertices where its node puts
// them (read from its file), or the built-in shape's box.
engine::Bounds DrawnBounds(const engine::MeshRenderer& r) {
  if (!r.model() || !r.model()->mesh()) return engine::WorldBounds(r);
  const engine::Node& n = r.node();
  const engine::Mat4 m =
      engine::Mat4::TranslationRotationScale(n.position(), n.rotation(), n.lossy_scale());
  engine::Bounds world;
  for (engine::Vec3 v : r.model()->mesh()->vertices)
    world.Include(m.TransformPoint(v));
  return world;
}

// Every drawn part's box under `root`, each on its own (a union box would cover the gaps
// between the limbs): each renderer's, and each joint's share of a skinned body.
std::vector<engine::Bounds> PartBounds(const engine::Node& root) {
  std::vector<engine::MeshRenderer*> renderers;
  root.GetAllInChildren(renderers);
  std::vector<engine::Bounds> out;
  for (const engine::MeshRenderer* r : renderers)
    if (r->is_active_and_enabled()) out.push_back(DrawnBounds(*r));
  std::vector<engine::SkinnedMeshRenderer*> skins;
  root.GetAllInChildren(skins);
  std::vector<float> rows;
  for (engine::SkinnedMeshRenderer* r : skins) {
    if (!r->is_active_and_enabled()) continue;
    const engine::SkinnedMesh* mesh = r->Pose(rows);
    if (!mesh) continue;
    for (std::size_t j = 0; j < mesh->joint_boxes.size(); ++j) {
      engine::SkinnedMesh one;
      one.joint_boxes.assign(j + 1, engine::Bounds{});
      one.joint_boxes[j] = mesh->joint_boxes[j];
      engine::Bounds b = engine::SkinnedMeshRenderer::BoxOfPose(one, rows);
      if (!b.empty()) out.push_back(b);
    }
  }
  return out;
}

// The box around everything drawn under `root`.
engine::Bounds BodyBounds(const engine::Node& root) {
  engine::Bounds all;
  for (const engine::Bounds& b : PartBounds(root))
    all.Include(b);
  return all;
}

// The share of `target` that the projected parts cover, sampled on a grid.
float CoveredShare(const ScreenBox& target, const std::vector<ScreenBox>& parts) {
  constexpr int kSamples = 48;
  int covered = 0;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      float x = target.x0 + (target.x1 - target.x0) * (i + 0.5f) / kSamples;
      float y = target.y0 + (target.y1 - target.y0) * (j + 0.5f) / kSamples;
      for (const ScreenBox& p : parts)
        if (p.in_front && p.Contains(x, y)) {
          ++covered;
          break;
        }
    }
  return static_cast<float>(covered) / (kSamples * kSamples);
}

std::string Describe(const ScreenBox& b) {
  return "x " + std::to_string(b.x0) + " to " + std::to_string(b.x1) + ", y " +
         std::to_string(b.y0) + " to " + std::to_string(b.y1) +
         (b.in_front ? "" : ", partly behind the camera");
}

class CameraFraming : public ::testing::TestWithParam<ScreenSize>, public ironsink_test::GameWorld {
 protected:
  void SetUp() override {
    runtime_.log().SetConsole(false);
    runtime_.Service<engine::Screen>().SetSize(GetParam().width, GetParam().height);
    Load();
    for (int i = 0; i < 600 && !(Stage() && Stage()->mode() == MODE::HOLE); ++i)
      Frames(1);
    ASSERT_NE(Stage(), nullptr);
    ASSERT_EQ(Stage()->mode(), MODE::HOLE) << "the game never started its first stage";
    Frames(70);  // the black cover is gone
  }

  StageController* Stage() { return Find<StageController>(); }
  engine::Camera* Drawing() { return engine::Camera::Main(runtime_.scene()); }
  engine::Vec2 ScreenPixels() const {
    return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  }
  ScreenBox OnScreen(const engine::Bounds& b) { return Project(*Drawing(), ScreenPixels(), b); }

  // From the time-up on: a few captures thrown with the pointer held.
  void TrainWith(std::vector<std::string> captures) {
    StageController* stage = Stage();
    stage->falled_ = std::move(captures);
    stage->SetMode(MODE::NONE);
    stage->StartRoutine(stage->StartTraining());
    runtime_.input().FeedPointerDown({540, 700});
    for (int i = 0; i < 900 && stage->mode() != MODE::CAMERAZOOM; ++i)
      Frames(1);
    runtime_.input().FeedPointerUp();
    ASSERT_EQ(stage->mode(), MODE::CAMERAZOOM) << "the weights never all landed";
  }
};

TEST_P(CameraFraming, TheLiftViewHoldsTheCharacterAndTheBasketThroughTheThreeLifts) {
  ASSERT_NO_FATAL_FAILURE(TrainWith({"3", "2", "1", "0", "4", "1", "2", "3", "5"}));
  StageController* stage = Stage();
  engine::Node* player = Live(stage->player_);
  ASSERT_NE(player, nullptr);
  auto* animator = player->Get<engine::Animator>();
  int lift_frames = 0;
  for (int i = 0; i < 600 && stage->mode() == MODE::CAMERAZOOM; ++i) {
    Frames(1);
    engine::Node* basket = Live(stage->basket_);
    if (animator->CurrentStateName() != "Lift" || !basket) continue;
    ++lift_frames;
    ASSERT_NE(Drawing(), nullptr);
    ScreenBox body = OnScreen(BodyBounds(*player));
    ScreenBox load = OnScreen(engine::WorldBoundsUnder(*basket));
    ASSERT_TRUE(body.InsideView())
        << "character at " << Describe(body) << ", lift frame " << lift_frames;
    ASSERT_TRUE(load.InsideView())
        << "basket at " << Describe(load) << ", lift frame " << lift_frames;
    // Resting on the hands: the basket's floor is just above the character's top.
    engine::Bounds hands = BodyBounds(*player);
    ASSERT_LT(engine::WorldBoundsUnder(*basket).min.y - hands.max.y, 0.5f)
        << "the basket hangs above the hands, lift frame " << lift_frames;
  }
  EXPECT_EQ(player->Get<PlayerController>()->lift_cnt_, 3);
  EXPECT_GT(lift_frames, 150) << "three lifts of 1.2 s each";
}

// The head's share of the skin's joint boxes: the one of the joint named "spine_03" of the
// skinned mesh named "SkinMesh" (head, face and hair; the suit's mesh has the chest there).
engine::Bounds HeadBounds(const engine::Node& player) {
  std::vector<engine::SkinnedMeshRenderer*> skins;
  player.GetAllInChildren(skins);
  std::vector<float> rows;
  for (engine::SkinnedMeshRenderer* r : skins) {
    if (r->node().name() != "SkinMesh") continue;
    const engine::SkinnedMesh* mesh = r->Pose(rows);
    if (!mesh) continue;
    const std::vector<engine::Node*>& joints = r->joint_nodes();
    for (std::size_t j = 0; j < joints.size() && j < mesh->joint_boxes.size(); ++j) {
      if (joints[j]->name() != "spine_03") continue;
      engine::SkinnedMesh one;
      one.joint_boxes.assign(j + 1, engine::Bounds{});
      one.joint_boxes[j] = mesh->joint_boxes[j];
      return engine::SkinnedMeshRenderer::BoxOfPose(one, rows);
    }
  }
  return {};
}

// Through the three lifts of a full basket, the weights stay in it, and the basket and the
// weights leave the character's head in view: they cover at most a tenth of its box on screen.
TEST_P(CameraFraming, TheBasketHoldsItsWeightsAndNeverHidesTheCharactersHeadDuringTheLift) {
  ASSERT_NO_FATAL_FAILURE(TrainWith({"3", "2", "1", "0", "4", "1", "2", "3", "5", "6",
                                     "7", "4", "3", "2", "5", "3", "4", "2", "6", "3"}));
  StageController* stage = Stage();
  engine::Node* player = Live(stage->player_);
  ASSERT_NE(player, nullptr);
  auto* animator = player->Get<engine::Animator>();
  int lift_frames = 0;
  float most_covered = 0;
  for (int i = 0; i < 600 && stage->mode() == MODE::CAMERAZOOM; ++i) {
    Frames(1);
    engine::Node* basket = Live(stage->basket_);
    if (animator->CurrentStateName() != "Lift" || !basket) continue;
    ++lift_frames;
    const engine::Bounds head_box = HeadBounds(*player);
    ASSERT_FALSE(head_box.empty()) << "the character's skin has no joint \"spine_03\"";
    ScreenBox head = OnScreen(head_box);
    ASSERT_TRUE(head.InsideView()) << "head at " << Describe(head);
    std::vector<ScreenBox> load;
    for (const engine::Bounds& b : PartBounds(*basket))
      load.push_back(OnScreen(b));
    ASSERT_GT(load.size(), 20u) << "the basket's look and the weights in it";
    most_covered = std::max(most_covered, CoveredShare(head, load));
    // Every weight stays inside the basket's walls, none thrown off nor fallen through.
    for (const engine::NodeRef& ref : stage->generated_) {
      engine::Node* w = Live(ref);
      ASSERT_NE(w, nullptr);
      const engine::Vec3 at = w->position() - basket->position();
      ASSERT_TRUE(std::abs(at.x) < 0.8f && std::abs(at.z) < 0.8f && at.y > 0)
          << "a weight left the basket: at " << at.x << ", " << at.y << ", " << at.z
          << " from its middle, lift frame " << lift_frames;
    }
  }
  EXPECT_GT(lift_frames, 150) << "three lifts of 1.2 s each";
  EXPECT_LT(most_covered, 0.1f);
}

TEST_P(CameraFraming, TheBattleViewShowsBothFightersAndTheCharacterHidesNoBoss) {
  ASSERT_NO_FATAL_FAILURE(TrainWith({"3", "2", "1"}));
  StageController* stage = Stage();
  for (int i = 0; i < 900 && stage->mode() != MODE::BATTLE; ++i)
    Frames(1);
  ASSERT_EQ(stage->mode(), MODE::BATTLE);
  Frames(30);  // the camera settles beside the fighters
  engine::Node* player = Live(stage->player_);
  engine::Node* boss = Live(stage->boss_);
  ASSERT_TRUE(player && boss);
  int battle_frames = 0;
  float most_covered = 0;
  for (int i = 0; i < 600 && stage->mode() == MODE::BATTLE; ++i, ++battle_frames) {
    Frames(1);
    ScreenBox them = OnScreen(BodyBounds(*boss));
    ScreenBox us = OnScreen(BodyBounds(*player));
    ASSERT_TRUE(them.InsideView()) << "boss at " << Describe(them);
    ASSERT_TRUE(us.InsideView()) << "character at " << Describe(us);
    std::vector<ScreenBox> parts;
    for (const engine::Bounds& b : PartBounds(*player))
      parts.push_back(OnScreen(b));
    most_covered = std::max(most_covered, CoveredShare(them, parts));
  }
  EXPECT_GT(battle_frames, 120);
  // The character's fist reaches the boss at a blow; its body never stands in front of it.
  EXPECT_LT(most_covered, 0.15f);
}

// On every stage, from the battle's start through the boss's final blow when time runs out
// (until the character falls): both
// fighters wholly in the frame, each at least a quarter of its height, and the boss's weapon
// never inside the character.
TEST_P(CameraFraming, EveryStagesBattleFramesBothFightersAndTheWeaponMissesTheCharacter) {
  auto* view = Find<GameView>();
  ASSERT_NE(view, nullptr);
  const int stages = static_cast<int>(Stage()->bosses_.size());
  ASSERT_GE(stages, 10);
  for (int s = 0; s < stages; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    view->StartDevelopStage(s);
    for (int i = 0; i < 600 && Stage()->mode() != MODE::HOLE; ++i)
      Frames(1);
    ASSERT_EQ(Stage()->mode(), MODE::HOLE);
    Frames(70);
    ASSERT_NO_FATAL_FAILURE(TrainWith({"3", "2", "1"}));
    StageController* stage = Stage();
    for (int i = 0; i < 900 && stage->mode() != MODE::BATTLE; ++i)
      Frames(1);
    ASSERT_EQ(stage->mode(), MODE::BATTLE);
    Frames(30);
    engine::Node* player = Live(stage->player_);
    engine::Node* boss = Live(stage->boss_);
    ASSERT_TRUE(player && boss);
    engine::Node* weapon = boss->Find("Body/Weapon");
    ASSERT_NE(weapon, nullptr) << "the boss holds no weapon node";
    stage->time_battle_ = 2;  // to the final attack soon
    int frames = 0;
    // Time is up 2 s in, the boss lunges, and 0.5 s later the character falls.
    for (int i = 0; i < 148; ++i, ++frames) {
      Frames(1);
      const engine::Bounds hero = BodyBounds(*player);
      ScreenBox them = OnScreen(BodyBounds(*boss));
      ScreenBox us = OnScreen(hero);
      ASSERT_TRUE(them.InsideView()) << "boss at " << Describe(them) << ", frame " << i;
      ASSERT_TRUE(us.InsideView()) << "character at " << Describe(us) << ", frame " << i;
      ASSERT_GE(them.y1 - them.y0, 0.5f) << "boss at " << Describe(them);
      ASSERT_GE(us.y1 - us.y0, 0.5f) << "character at " << Describe(us);
      // Each part of the weapon against each part of the character's body.
      const std::vector<engine::Bounds> parts = PartBounds(*player);
      for (const engine::Bounds& w : PartBounds(*weapon))
        for (const engine::Bounds& p : parts) {
          const bool apart = w.max.x < p.min.x || w.min.x > p.max.x || w.max.y < p.min.y ||
                             w.min.y > p.max.y || w.max.z < p.min.z || w.min.z > p.max.z;
          ASSERT_TRUE(apart) << "the weapon passes through the character, frame " << i
                             << ": weapon " << w.min.x << "," << w.min.y << "," << w.min.z << " to "
                             << w.max.x << "," << w.max.y << "," << w.max.z << ", body " << p.min.x
                             << "," << p.min.y << "," << p.min.z << " to " << p.max.x << ","
                             << p.max.y << "," << p.max.z;
        }
    }
    EXPECT_EQ(frames, 148);
  }
}

TEST_P(CameraFraming, TheHoleCameraShowsGroundAtEveryCornerAtEveryEdgeOfTheStage) {
  StageController* stage = Stage();
  engine::Node* hole = Live(stage->hole_parent_);
  engine::Node* rig = Live(stage->camera_hole_);
  ASSERT_TRUE(hole && rig);
  auto* framing = rig->Get<GroundFraming>();
  ASSERT_NE(framing, nullptr);
  engine::Node* ground_node = Live(framing->ground_);
  ASSERT_NE(ground_node, nullptr);
  const engine::Bounds ground = engine::WorldBoundsUnder(*ground_node);
  engine::Node* zoom = rig->Find("Center/Rot/Zoom");
  // The hole's centre as far as the walls let it go (it is 2 wide), at each edge and corner.
  const float reach_x = 7, reach_z = 11;
  const std::vector<engine::Vec2> places = {
      {0, 0},       {-reach_x, 0},       {reach_x, 0},        {0, -reach_z},
      {0, reach_z}, {-reach_x, reach_z}, {reach_x, -reach_z}, {reach_x, reach_z}};
  const engine::Vec2 px = ScreenPixels();
  const engine::Vec2 corners[] = {{0, 0}, {px.x, 0}, {0, px.y}, {px.x, px.y}};
  // Six camera back-offs: eighteen size steps.
  for (float z : {0.0f, -2.5f, -7.5f, -15.0f}) {
    for (engine::Vec2 at : places) {
      hole->SetPosition({at.x, 0, at.y});
      zoom->SetLocalPosition({0, 0, z});
      Frames(3);
      engine::Camera* camera = Drawing();
      ASSERT_NE(camera, nullptr);
      ASSERT_EQ(&camera->node(), rig->Find("Center/Rot/Zoom/MainCamera"));
      for (engine::Vec2 c : corners) {
        engine::Vec3 p;
        ASSERT_TRUE(GroundFraming::GroundPoint(*camera, c, ground.max.y, &p));
        EXPECT_TRUE(p.x >= ground.min.x && p.x <= ground.max.x && p.z >= ground.min.z &&
                    p.z <= ground.max.z)
            << "sky at the corner (" << c.x << ", " << c.y << ") with the hole at (" << at.x << ", "
            << at.y << ") and the zoom at " << z << ": the ray meets (" << p.x << ", " << p.z
            << ")";
      }
      engine::Vec3 seen = camera->WorldToScreen(hole->position());
      EXPECT_TRUE(seen.z > 0 && seen.x >= 0 && seen.x <= px.x && seen.y >= 0 && seen.y <= px.y)
          << "the hole at (" << at.x << ", " << at.y << ") is off screen at zoom " << z;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFraming,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1536, 2048},
                                           ScreenSize{1080, 2400}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
