/*
 * Checks movement along named paths, and the clearing of the course that holds them. A path is a
 * list of points whose key frames are the distance travelled so far, and the controller turns a
 * name and a distance into a position or a direction, straight or curved. ClearAll finds the
 * holder nodes, empties the path maps and sets up the curve function, so the tests call it first
 * and add their paths afterwards. Lookups on unknown names and on empty lists fail with different
 * exceptions, and developer markers can be placed on the key frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/scene/object_template.h"
#include "map/key_frame_list.h"
#include "map/lagrange.h"
#include "map/map_controll.h"
#include "map/template_source.h"

namespace {

using engine::Vec3;

void ExpectPointNear(Vec3 got, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

// A course node with its three holders and an L-shaped path "main": along x, up y, then z.
class MapControllTest : public ::testing::Test {
 protected:
  MapControllTest() : rt_(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr) {
    rt_.log().SetConsole(false);
    course_ = rt_.scene().CreateNode("Course");
    for (const char* name : {"Sources", "SourcesReplace", "Clones"})
      course_->CreateChild(name);
    control_ = course_->AddComponent<MapControll>();
  }

  // Call this after ClearAll, which empties the map. The key frames add up the segment lengths 4,
  // 3 and 5, giving 0, 4, 7 and 12.
  void AddMainPath() { control_->pos_list_map_["main"] = KeyFrameList::CreateFromPosList(points_); }

  engine::Runtime rt_;
  engine::Node* course_;
  MapControll* control_;
  // Key frames 0, 4, 7, 12.
  const std::vector<Vec3> points_ = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {4, 3, 5}};
};

TEST_F(MapControllTest, ClearAllFindsTheHoldersAndEmptiesTheCourse) {
  control_->name_type_map_["t"] = {"m"};
  control_->name_info_map_["main"] = "info";
  AddMainPath();
  // Stands in for a copy from an earlier course, so there is something for the clear to remove.
  course_->Find("Clones")->CreateChild("Copy");
  control_->ClearAll();
  EXPECT_EQ(control_->sources(), course_->Find("Sources"));
  EXPECT_EQ(control_->sources_replace(), course_->Find("SourcesReplace"));
  EXPECT_EQ(control_->clones(), course_->Find("Clones"));
  // The source holders are switched off, so the templates in them stay inactive while the copies
  // under "Clones" are active.
  EXPECT_FALSE(control_->sources()->active_self());
  EXPECT_FALSE(control_->sources_replace()->active_self());
  EXPECT_TRUE(control_->clones()->active_self());
  EXPECT_EQ(control_->clones()->child_count(), 0u) << "no children from the call on";
  EXPECT_TRUE(control_->pos_list_map_.empty());
  EXPECT_TRUE(control_->name_type_map_.empty());
  EXPECT_TRUE(control_->name_info_map_.empty());
  // Clearing detaches the copy at once, but its destruction waits for the end of the frame, so a
  // frame must run before the scene lookup comes up empty.
  rt_.RunFrame(1.0f / 60);
  EXPECT_EQ(rt_.scene().Find("Copy"), nullptr) << "the copy is destroyed at the end of the frame";
}

TEST_F(MapControllTest, LerpPositionAlongThePath) {
  control_->ClearAll();  // the curve function with k = 3
  AddMainPath();
  const auto& list = control_->pos_list_map_.at("main");
  // The curve cases show which points are blended. At 2, halfway along the first segment, the
  // first three points are used and half a segment is a quarter of the curve: 0.25. At 5.5 the
  // middle segment is at (5.5 - 4) / 3 = 0.5 and uses all four. At 9.5 the last segment is at (9.5
  // - 7) / 5 = 0.5, which is 0.5 + 0.5 / 2 = 0.75 on the last three.
  const struct {
    float dist;
    bool curve;
    Vec3 expected;
  } cases[] = {
      {-1, false, {0, 0, 0}},  // clamped at 0
      {0, false, {0, 0, 0}},
      {2, false, {2, 0, 0}},
      {4, false, {4, 0, 0}},
      {5.5f, false, {4, 1.5f, 0}},
      {9.5f, false, {4, 3, 2.5f}},
      {12, false, {4, 3, 5}},
      {30, false, {4, 3, 5}},  // the last point beyond the end
      {-1, true, {0, 0, 0}},
      {4, true, {4, 0, 0}},  // through every point
      {7, true, {4, 3, 0}},
      {2, true, Lagrange::Calc3(0.25f, 3, points_[0], points_[1], points_[2])},
      {5.5f, true, Lagrange::Calc4(0.5f, 3, points_[0], points_[1], points_[2], points_[3])},
      {9.5f, true, Lagrange::Calc3(0.75f, 3, points_[1], points_[2], points_[3])},
      {12, true, {0, 0, 0}},  // the first point at and beyond the end
      {30, true, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dist " << c.dist << (c.curve ? " curve" : " straight"));
    ExpectPointNear(control_->LerpPosition("main", c.dist, c.curve), c.expected);
  }
  EXPECT_FLOAT_EQ(list.back().keyframe, 12);
  EXPECT_FLOAT_EQ(control_->GetDistMax("main"), 12);
  // The curve bends off the straight line between the points.
  EXPECT_GT(std::abs(control_->LerpPosition("main", 2, true).y), 1e-3f);
}

TEST_F(MapControllTest, UntilInitTheCurveIsStraight) {
  AddMainPath();
  // ClearAll is left out on purpose. Asking for the curve then gives the straight result,
  // including the last point beyond the end.
  ExpectPointNear(control_->LerpPosition("main", 2, true), {2, 0, 0});
  ExpectPointNear(control_->LerpPosition("main", 30, true), {4, 3, 5});
}

TEST_F(MapControllTest, DirectionsAlongThePath) {
  control_->ClearAll();
  AddMainPath();
  // LerpDir takes the difference of two nearby positions, so it is zero where both clamp to the
  // same end. At 12 it still gives the last segment's direction, so a point before the given
  // distance takes part. GetDirection goes by segment and keeps a direction outside the path as
  // well.
  const struct {
    float dist;
    Vec3 lerp_dir;   // straight
    Vec3 direction;  // GetDirection
  } cases[] = {
      {0, {1, 0, 0}, {1, 0, 0}},   // compares 0 and 0.5
      {-1, {0, 0, 0}, {1, 0, 0}},  // both distances clamp to 0; the first segment
      {2, {1, 0, 0}, {1, 0, 0}},  {5, {0, 1, 0}, {0, 1, 0}},
      {11, {0, 0, 1}, {0, 0, 1}}, {12, {0, 0, 1}, {0, 0, 1}},  // the last segment at the end
      {40, {0, 0, 0}, {0, 0, 1}},                              // both points are the last one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dist " << c.dist);
    ExpectPointNear(control_->LerpDir("main", c.dist, false), c.lerp_dir);
    ExpectPointNear(control_->GetDirection("main", c.dist), c.direction);
  }
  // Positions on a curve are not evenly spaced, so this checks that the result is normalized.
  Vec3 curved = control_->LerpDir("main", 5.5f, true);
  EXPECT_NEAR(curved.Length(), 1, 1e-4f);
}

TEST_F(MapControllTest, UnknownOrEmptyPathsFailTheSameWayEverywhere) {
  control_->ClearAll();
  AddMainPath();
  // An empty list is a known name without points, which is a different error from an unknown name:
  // invalid_argument instead of out_of_range.
  control_->pos_list_map_["empty"] = {};
  control_->pos_list_map_["dot"] = KeyFrameList::CreateFromPosList({{1, 2, 3}});
  // Names are case-sensitive, so "Main" does not find "main".
  EXPECT_THROW(control_->LerpPosition("Main", 1, false), std::out_of_range);
  EXPECT_THROW(control_->LerpDir("nope", 1, true), std::out_of_range);
  EXPECT_THROW(control_->GetDirection("nope", 1), std::out_of_range);
  EXPECT_THROW(control_->GetDistMax("nope"), std::out_of_range);
  for (bool curve : {false, true}) {
    EXPECT_THROW(control_->LerpPosition("empty", 1, curve), std::invalid_argument);
    EXPECT_THROW(control_->LerpDir("empty", 1, curve), std::invalid_argument);
  }
  EXPECT_THROW(control_->GetDirection("empty", 0), std::invalid_argument);
  EXPECT_THROW(control_->GetDistMax("empty"), std::invalid_argument);
  EXPECT_THROW(KeyFrameList::CreateFromPosList({}), std::invalid_argument);
  // The throw itself is already required above; this second call reads the message, which must
  // quote the missing name.
  try {
    control_->GetDistMax("nope");
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("\"nope\""), std::string::npos);
  }
  // A single point: its position, no direction.
  ExpectPointNear(control_->LerpPosition("dot", 3, false), {1, 2, 3});
  // One point makes no segment, so the direction is a zero vector rather than an error.
  ExpectPointNear(control_->GetDirection("dot", 0), {0, 0, 0});
  // Unlike the position lookups, a missing info text is no failure and gives an empty string.
  EXPECT_EQ(control_->GetPosInfo("nope"), "");
  control_->name_info_map_["main"] = "the long way";
  EXPECT_EQ(control_->GetPosInfo("main"), "the long way");
}

TEST_F(MapControllTest, MarkersStandAtEveryKeyFrame) {
  control_->ClearAll();
  AddMainPath();
  control_->CreateDevPosListPoint();  // not set up: one error line, nothing placed
  engine::Node* dev_sources = rt_.scene().CreateNode("DevSources");
  engine::Node* dev_clones = rt_.scene().CreateNode("DevClones");
  auto marker = rt_.assets().Load<engine::ObjectTemplate>("templates/course/block");
  // The markers are made from sources found under these two names: "root" for the path's parent
  // node and "point" for a key frame.
  for (const char* name : {"root", "point"})
    dev_sources->CreateChild(name)->AddComponent<TemplateSource>()->template_ = marker;
  // The offset shows that markers are placed in world space: they must match the path points, not
  // the points shifted by 10.
  dev_clones->SetLocalPosition({10, 0, 0});
  control_->SetDevNodes(dev_sources, dev_clones);
  control_->CreateDevPosListPoint();
  ASSERT_EQ(dev_clones->child_count(), 1u);
  engine::Node* root = dev_clones->child(0);
  EXPECT_EQ(root->name(), "main");
  // One child from the template plus four markers makes five, which is why the loop reads child i
  // + 1.
  ASSERT_EQ(root->child_count(), 1u + points_.size());  // the template's own child first
  for (std::size_t i = 0; i < points_.size(); ++i) {
    engine::Node* mark = root->child(i + 1);
    EXPECT_EQ(mark->name(), "main");
    ExpectPointNear(mark->position(), points_[i]);
  }
}

}  // namespace
