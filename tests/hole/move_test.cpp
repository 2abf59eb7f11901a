// Free movement: the keys (W over S, D over A, keys over the stick) and the floating stick
// whose centre trails the finger, read through the node's movement over the ground.
#include <gtest/gtest.h>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "hole/hole_move.h"

namespace {

class MoveTest : public ::testing::Test {
 protected:
  MoveTest() : runtime_(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.Service<engine::Screen>().SetSize(1080, 1920);
    // An orthographic main camera looking along +z with one world unit a pixel: the pointer
    // at screen (540 + dx, 960 + dy) is the world point (dx, dy, 1).
    engine::Node* cam = runtime_.scene().CreateNode("Camera");
    cam->set_tag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic_ = true;
    camera->orthographic_size_ = 960;
    hole_ = runtime_.scene().CreateNode("Hole");
    move_ = hole_->AddComponent<HoleMove>();
    move_->speed = 2;
    move_->dragDistance = 100;
    Frame();
  }
  // One frame of half a second; returns the axis the node moved by (x, z) / (speed × time).
  engine::Vec2 Frame() {
    engine::Vec3 before = hole_->position();
    runtime_.RunFrame(0.5f);
    engine::Vec3 moved = hole_->position() - before;
    return {moved.x / (move_->speed * 0.5f), moved.z / (move_->speed * 0.5f)};
  }
  void Keys(std::initializer_list<const char*> down) {
    for (const char* k : {"W", "A", "S", "D", "Up", "Left", "Down", "Right"})
      runtime_.input().FeedKey(k, false);
    for (const char* k : down)
      runtime_.input().FeedKey(k, true);
  }
  void Pointer(float dx, float dy) { runtime_.input().FeedPointerMove({540 + dx, 960 + dy}); }

  engine::Runtime runtime_;
  engine::Node* hole_;
  HoleMove* move_;
};

void ExpectAxis(engine::Vec2 got, engine::Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4);
  EXPECT_NEAR(got.y, want.y, 1e-4);
}

TEST_F(MoveTest, KeysMoveOverTheGroundWithWOverSAndDOverA) {
  EXPECT_FLOAT_EQ(HoleMove().speed, 0.1f);
  EXPECT_FLOAT_EQ(HoleMove().dragDistance, 0.1f);
  struct Case {
    std::initializer_list<const char*> keys;
    engine::Vec2 axis;
  };
  const Case cases[] = {
      {{}, {0, 0}},
      {{"W"}, {0, 1}},
      {{"S"}, {0, -1}},
      {{"D"}, {1, 0}},
      {{"A"}, {-1, 0}},
      {{"W", "S"}, {0, 1}},
      {{"A", "D"}, {1, 0}},
      {{"W", "A"}, {-1, 1}},
      {{"S", "D", "A", "W"}, {1, 1}},
      // The arrows count as the letters.
      {{"Up"}, {0, 1}},
      {{"Down", "Left"}, {-1, -1}},
      {{"Right"}, {1, 0}},
      {{"Up", "S"}, {0, 1}},
      {{"Left", "D"}, {1, 0}},
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    SCOPED_TRACE(c.keys.size());
    ExpectAxis(move_->GetKeyBoardAxis(), c.axis);
    ExpectAxis(Frame(), c.axis);
  }
  EXPECT_EQ(hole_->position().y, 0.0f);  // never off the ground

  // A paused game's frames move nothing.
  Keys({"W"});
  runtime_.SetPaused(true);
  ExpectAxis(Frame(), {0, 0});
  runtime_.SetPaused(false);
  ExpectAxis(Frame(), {0, 1});
}

TEST_F(MoveTest, TheStickIsProportionalThenFullAndItsCentreTrailsTheFinger) {
  Pointer(0, 0);
  runtime_.input().FeedPointerDown({540, 960});
  ExpectAxis(Frame(), {0, 0});  // the stick's centre is where the finger went down
  Pointer(50, 0);
  ExpectAxis(Frame(), {0.5f, 0});
  Pointer(0, -30);
  ExpectAxis(Frame(), {0, -0.3f});  // world y of the finger drives world z
  Pointer(250, 0);                  // beyond the radius: full, and the centre follows to 150
  ExpectAxis(Frame(), {1, 0});
  EXPECT_NEAR(move_->stick_anchor().x, 150, 1e-3);
  Pointer(150, 0);  // back by the radius: centred again
  ExpectAxis(Frame(), {0, 0});
  Pointer(50, 0);  // back by twice the radius: full the other way
  ExpectAxis(Frame(), {-1, 0});
  Pointer(90, 40);  // within the radius of the centre at 150: proportional on both axes
  ExpectAxis(Frame(), {-0.6f, 0.4f});
}

TEST_F(MoveTest, ReleasingStopsAtOnceAndKeysWinOverTheStick) {
  runtime_.input().FeedPointerDown({540, 960});
  Frame();
  Pointer(80, 0);
  ExpectAxis(Frame(), {0.8f, 0});
  Keys({"S"});
  ExpectAxis(Frame(), {0, -1});
  Keys({});
  ExpectAxis(Frame(), {0.8f, 0});
  runtime_.input().FeedPointerUp();
  ExpectAxis(Frame(), {0, 0});
  ExpectAxis(move_->GetDragAxis(), {0, 0});
  // A new touch starts a new stick where it lands.
  runtime_.input().FeedPointerDown({540 + 300, 960});
  ExpectAxis(Frame(), {0, 0});
  EXPECT_NEAR(move_->stick_anchor().x, 300, 1e-3);
}

TEST(MoveNoCameraTest, WithoutAMainCameraOnlyTheKeysMove) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr);
  engine::Node* hole = runtime.scene().CreateNode("Hole");
  hole->AddComponent<HoleMove>()->speed = 1;
  runtime.input().FeedPointerDown({0, 0});
  runtime.RunFrame(0.5f);
  runtime.input().FeedPointerMove({500, 500});
  runtime.RunFrame(0.5f);
  EXPECT_EQ(hole->position(), (engine::Vec3{0, 0, 0}));
  runtime.input().FeedKey("D", true);
  runtime.RunFrame(0.5f);
  EXPECT_NEAR(hole->position().x, 0.5f, 1e-6);
}

}  // namespace
