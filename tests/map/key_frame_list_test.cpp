/*
 * Checks how a list of points becomes a path that can be asked for a position at a travelled
 * distance. KeyFrameList turns the points into key frames by summing distances, finds the segment
 * for a distance and hands both to an interpolation function. That function is either the straight
 * line or the curve from Lagrange, and the tests hold the two against each other where they
 * differ, mainly at the path's end.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "map/key_frame_list.h"
#include "map/lagrange.h"

namespace {

using engine::Vec3;

// The tolerance is per component, and wider ones are passed where the expected point is only
// approached.
void ExpectVecNear(Vec3 got, Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

// A path with a repeated point: key frames 0, 5, 5, 17.
class KeyFrameListTest : public ::testing::Test {
 protected:
  // Must stay above list_: members are initialized in the order they are declared, and list_ is
  // built from these points.
  const std::vector<Vec3> points_ = {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 12}};
  const KeyFrameList::List list_ = KeyFrameList::CreateFromPosList(points_);
};

TEST_F(KeyFrameListTest, KeyFramesAreDistancesFromTheFirstPoint) {
  ASSERT_EQ(list_.size(), 4u);
  // The steps are 5 (a 3-4-5 triangle), 0 for the repeated point and 12.
  const float expected[] = {0, 5, 5, 17};
  for (size_t i = 0; i < list_.size(); ++i) {
    EXPECT_FLOAT_EQ(list_[i].keyframe, expected[i]);
    EXPECT_EQ(list_[i].pos, points_[i]);
  }
  EXPECT_THROW(KeyFrameList::CreateFromPosList({}), std::invalid_argument);
}

TEST_F(KeyFrameListTest, FindIndexGivesTheLastKeyFrameNotAfterT) {
  const struct {
    float t;
    int index;
  } cases[] = {{-1, -1}, {0, 0}, {4.99f, 0}, {5, 2}, {16.9f, 2}, {17, 3}, {20, 3}};
  // At 5 two key frames match and the later one, index 2, wins. The segment of no length between
  // them is thus never picked, and nothing is divided by its length.
  for (const auto& c : cases)
    EXPECT_EQ(KeyFrameList::FindIndex(c.t, list_), c.index) << c.t;
  EXPECT_EQ(KeyFrameList::FindIndex(3, {}), -1);
}

TEST_F(KeyFrameListTest, StraightLineSegments) {
  const struct {
    float t;
    // Passed by hand, so it may disagree with t; the result then stays on the given segment's
    // nearer end.
    int idx;
    Vec3 expected;
  } cases[] = {
      {2.5f, 0, {1.5f, 2, 0}},  // halfway along the first segment
      {11, 2, {3, 4, 6}},       // past the repeated point
      {30, 3, {3, 4, 12}},      // beyond the end: the last point
      {-4, 0, {0, 0, 0}},       // clamped to the segment's start
      {-4, -1, {0, 0, 0}},      // before the first key frame
      {9, 0, {3, 4, 0}},        // clamped to the segment's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectVecNear(KeyFrameList::DefaultLerpFunc(c.t, list_, c.idx), c.expected);
  }
  // The same point as the second case, with the index found from the distance: (11 - 5) / 12 is
  // half of the last segment.
  ExpectVecNear(KeyFrameList::LerpKeyFrame(11, list_, KeyFrameList::DefaultLerpFunc), {3, 4, 6});
  EXPECT_THROW(KeyFrameList::LerpKeyFrame(0, {}, KeyFrameList::DefaultLerpFunc),
               std::invalid_argument);
}

TEST(LagrangeTest, ThreePointCurve) {
  const Vec3 zero{0, 0, 0}, up{0, 1, 0};
  // With k at 4 the middle point weighs as in a plain parabola, 4 * 0.25 * 0.75 = 0.75; with k at
  // 3 it weighs less, 9 / 13 or about 0.69.
  ExpectVecNear(Lagrange::Calc3(0.25f, 4, zero, up, zero), {0, 0.75f, 0});
  ExpectVecNear(Lagrange::Calc3(0.25f, 3, zero, up, zero), {0, 9.0f / 13, 0});
  const Vec3 p1{1, 2, 3}, p2{-4, 0, 2}, p3{5, 5, -1};
  // Whatever k is, the curve meets its points at 0, 0.5 and 1. The four-point form runs from p1 to
  // p2 only, and the outer points just shape it.
  for (float k : {0.5f, 3.0f, 4.0f, 9.0f}) {
    SCOPED_TRACE(k);
    ExpectVecNear(Lagrange::Calc3(0, k, p1, p2, p3), p1);
    ExpectVecNear(Lagrange::Calc3(0.5f, k, p1, p2, p3), p2);
    ExpectVecNear(Lagrange::Calc3(1, k, p1, p2, p3), p3);
    const Vec3 p0{7, -1, 0};
    ExpectVecNear(Lagrange::Calc4(0, k, p0, p1, p2, p3), p1);
    ExpectVecNear(Lagrange::Calc4(1, k, p0, p1, p2, p3), p2);
  }
  // Inside a segment the two overlapping curves are averaged.
  const Vec3 p0{7, -1, 0};
  // The segment p1 to p2 is the second half of the first curve and the first half of the second,
  // so 0.2 becomes 0.5 + 0.1 in one and 0.1 in the other.
  Vec3 a = Lagrange::Calc3(0.6f, 3, p0, p1, p2), b = Lagrange::Calc3(0.1f, 3, p1, p2, p3);
  ExpectVecNear(Lagrange::Calc4(0.2f, 3, p0, p1, p2, p3), (a + b) * 0.5f);
}

TEST(LagrangeTest, CurveFunctionPassesEveryPointAndWrapsToTheFirstAtTheEnd) {
  const std::vector<Vec3> points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {8, 0, 4}, {8, 3, 8}};
  const KeyFrameList::List list = KeyFrameList::CreateFromPosList(points);
  const KeyFrameList::LerpFunc curve = Lagrange::GetLerpFunc(3);
  // Stops before the last point, where the curve answers differently.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectVecNear(KeyFrameList::LerpKeyFrame(list[i].keyframe, list, curve), points[i]);
  }
  // Just before the end the curve arrives at the last point; at or beyond it answers the first
  // point, unlike the straight line.
  const float length = list.back().keyframe;
  ExpectVecNear(KeyFrameList::LerpKeyFrame(length - 1e-4f, list, curve), points.back(), 1e-3f);
  ExpectVecNear(KeyFrameList::LerpKeyFrame(length, list, curve), points.front());
  ExpectVecNear(KeyFrameList::LerpKeyFrame(length + 5, list, curve), points.front());
  ExpectVecNear(KeyFrameList::LerpKeyFrame(length, list, KeyFrameList::DefaultLerpFunc),
                points.back());

  // First, inner and last segments use their own curves.
  const float mid0 = list[0].keyframe + (list[1].keyframe - list[0].keyframe) * 0.5f;
  // The first segment is the first half of its three-point curve, so its middle is at 0.25; in the
  // last segment, the second half, it is at 0.75.
  ExpectVecNear(curve(mid0, list, 0), Lagrange::Calc3(0.25f, 3, points[0], points[1], points[2]));
  const float mid1 = list[1].keyframe + (list[2].keyframe - list[1].keyframe) * 0.5f;
  ExpectVecNear(curve(mid1, list, 1),
                Lagrange::Calc4(0.5f, 3, points[0], points[1], points[2], points[3]));
  const float mid3 = list[3].keyframe + (list[4].keyframe - list[3].keyframe) * 0.5f;
  ExpectVecNear(curve(mid3, list, 3), Lagrange::Calc3(0.75f, 3, points[2], points[3], points[4]));

  // The curve bends: between two points it leaves the straight line.
  const float quarter1 = list[1].keyframe + (list[2].keyframe - list[1].keyframe) * 0.25f;
  Vec3 straight = KeyFrameList::LerpKeyFrame(quarter1, list, KeyFrameList::DefaultLerpFunc);
  EXPECT_GT(Vec3::Distance(straight, KeyFrameList::LerpKeyFrame(quarter1, list, curve)), 0.05f);
}

TEST(LagrangeTest, ShortPathsDoNotReadOutsideTheList) {
  const KeyFrameList::LerpFunc curve = Lagrange::GetLerpFunc(3);
  const auto two = KeyFrameList::CreateFromPosList({{0, 0, 0}, {0, 0, 10}});
  // Two points are too few for a curve, so the straight line is expected.
  ExpectVecNear(KeyFrameList::LerpKeyFrame(2.5f, two, curve), {0, 0, 2.5f});
  const auto one = KeyFrameList::CreateFromPosList({{1, 2, 3}});
  ExpectVecNear(KeyFrameList::LerpKeyFrame(0, one, curve), {1, 2, 3});
  // Called directly, because LerpKeyFrame already refuses an empty list.
  EXPECT_THROW(curve(0, {}, 0), std::invalid_argument);
}

}  // namespace
