/*
 * Checks the ribbon mesh that DynamicLine builds along a polyline and installs on the MeshHolder
 * of its own node. The fixture makes one node with both components, and the tests call CreateLine
 * or CreateLineRepeat and then read the result back from the holder, since the calls themselves
 * return null. Shape, texture coordinates, replacement of the old mesh and refusal of bad input
 * are tested apart, and the side vector that gives the ribbon its width has a test without a
 * scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/mesh/mesh_holder.h"
#include "map/dynamic_line.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// A node carrying the line builder and the mesh holder it installs its meshes on.
class DynamicLineTest : public ::testing::Test {
 protected:
  DynamicLineTest() : rt_(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr) {
    rt_.log().SetConsole(false);
    engine::Node* n = rt_.scene().CreateNode("Line");
    holder_ = n->AddComponent<engine::MeshHolder>();
    line_ = n->AddComponent<DynamicLine>();
  }

  // Throws instead of following a null pointer, so a line that was not installed fails the test
  // with a message. The reference is good until the next line is built, when the holder lets this
  // mesh go.
  const engine::Mesh& Installed() const {
    if (!holder_->mesh()) throw std::runtime_error("no mesh installed");
    return *holder_->mesh();
  }

  engine::Runtime rt_;
  engine::MeshHolder* holder_;
  DynamicLine* line_;
};

// Every segment is 4 long and lies in the plane y = 0, so with kUp the ribbon is flat and its
// corners can be worked out by hand.
const std::vector<Vec3> kStraight = {{0, 0, 0}, {0, 0, 4}};
const std::vector<Vec3> kCorner = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}};
const std::vector<Vec3> kFour = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
constexpr Vec3 kUp{0, 1, 0};

TEST_F(DynamicLineTest, VerticesNormalsAndTrianglesFollowThePolyline) {
  const struct {
    const char* name;
    std::vector<Vec3> points;
    Vec3 up;
    float wd;
    Vec3 offset;
    // Four vertices a segment: start minus side, start plus side, then the same two at the end,
    // with the side scaled to half the width. For kStraight the side is (-1, 0, 0) and the width
    // 2, so the first vertex is (1, 0, 0) and the second (-1, 0, 0).
    std::vector<Vec3> vertices;
  } cases[] = {
      {"one segment", kStraight, kUp, 2, {0, 0, 0}, {{1, 0, 0}, {-1, 0, 0}, {1, 0, 4}, {-1, 0, 4}}},
      // The second quad starts on the first one's end edge, then turns to its own side.
      {"a corner",
       kCorner,
       kUp,
       2,
       {0, 0, 0},
       {{1, 0, 0}, {-1, 0, 0}, {1, 0, 4}, {-1, 0, 4}, {1, 0, 4}, {-1, 0, 4}, {4, 0, 3}, {4, 0, 5}}},
      {"an offset lifts every vertex",
       kStraight,
       kUp,
       2,
       {0, 0.1f, 0},
       {{1, 0.1f, 0}, {-1, 0.1f, 0}, {1, 0.1f, 4}, {-1, 0.1f, 4}}},
      // The up vector's length changes neither the side nor the width, but the normals keep it.
      {"a long up vector and a narrow line",
       kStraight,
       {0, 3, 0},
       0.5f,
       {0, 0, 0},
       {{0.25f, 0, 0}, {-0.25f, 0, 0}, {0.25f, 0, 4}, {-0.25f, 0, 4}}},
      // Up along the line: the side is zero and the quad collapses onto the line.
      {"up along the line",
       kStraight,
       {0, 0, 1},
       2,
       {0, 0, 0},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both modes must give the same shape; they differ in the texture coordinates, which have
    // their own test.
    for (bool repeat : {false, true}) {
      if (repeat)
        line_->CreateLineRepeat(c.points, c.up, c.wd, c.offset, 1);
      else
        line_->CreateLine(c.points, c.up, c.wd, c.offset, 0);
      const engine::Mesh& m = Installed();
      ASSERT_EQ(m.vertices.size(), c.vertices.size());
      for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        EXPECT_NEAR(m.vertices[i].x, c.vertices[i].x, 1e-5f) << i;
        EXPECT_NEAR(m.vertices[i].y, c.vertices[i].y, 1e-5f) << i;
        EXPECT_NEAR(m.vertices[i].z, c.vertices[i].z, 1e-5f) << i;
      }
      // The up vector is stored as it was passed, not normalized, so the long one gives normals of
      // (0, 3, 0).
      EXPECT_EQ(m.normals, std::vector<Vec3>(c.vertices.size(), c.up));
      EXPECT_EQ(m.uv0.size(), c.vertices.size());
      ASSERT_EQ(m.sub_mesh_count(), 1u);
      std::vector<int> triangles;
      for (std::size_t s = 0; s < c.vertices.size() / 4; ++s) {
        // Segments share no vertices, so the indices of quad s start at 4 * s: the second quad
        // uses 4 to 7 and its triangles are (5, 6, 4) and (5, 7, 6).
        int b = static_cast<int>(4 * s);
        triangles.insert(triangles.end(), {b + 1, b + 2, b, b + 1, b + 3, b + 2});
      }
      EXPECT_EQ(m.triangles(0), triangles);
    }
  }
  // The first case spelled out: two triangles (1, 2, 0) and (1, 3, 2).
  line_->CreateLine(kStraight, kUp, 2, {}, 0);
  EXPECT_EQ(Installed().triangles(0), (std::vector<int>{1, 2, 0, 1, 3, 2}));
}

TEST_F(DynamicLineTest, TextureCoordinatesOfBothModes) {
  const struct {
    const char* name;
    std::vector<Vec3> points;
    bool repeat;
    // With a skip of n, segment i shows the texture when i + 1 is a multiple of n + 1. The others
    // keep their vertices but have v = 1 at all four, so no part of the image runs along them.
    // Read in the stretched mode alone.
    int skip_num;
    // How far v advances over one segment in the repeating mode. Segment i runs from i * scale to
    // (i + 1) * scale, so at -0.25 the second one goes from -0.25 to -0.5.
    float tex_scale;
    std::vector<Vec2> uvs;
  } cases[] = {
      {"stretched, every segment", kStraight, false, 0, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"stretched, every segment of three",
       kFour,
       false,
       0,
       0,
       {{0, 0},
        {1, 0},
        {0, 1},
        {1, 1},
        {0, 0},
        {1, 0},
        {0, 1},
        {1, 1},
        {0, 0},
        {1, 0},
        {0, 1},
        {1, 1}}},
      // Every second segment: only the second of three shows the texture.
      {"stretched, skip 1",
       kFour,
       false,
       1,
       0,
       {{0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 0},
        {1, 0},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1}}},
      {"stretched, skip 2",
       kFour,
       false,
       2,
       0,
       {{0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 0},
        {1, 0},
        {0, 1},
        {1, 1}}},
      {"stretched, a skip longer than the line",
       kFour,
       false,
       5,
       0,
       {{0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1}}},
      {"repeated by 0.5", kStraight, true, 0, 0.5f, {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}}},
      // The advance is per segment, whatever the segment's length (4 here, then 4, then 4).
      {"repeated by 1",
       kFour,
       true,
       0,
       1,
       {{0, 0},
        {1, 0},
        {0, 1},
        {1, 1},
        {0, 1},
        {1, 1},
        {0, 2},
        {1, 2},
        {0, 2},
        {1, 2},
        {0, 3},
        {1, 3}}},
      {"repeated backwards",
       kCorner,
       true,
       0,
       -0.25f,
       {{0, 0},
        {1, 0},
        {0, -0.25f},
        {1, -0.25f},
        {0, -0.25f},
        {1, -0.25f},
        {0, -0.5f},
        {1, -0.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.repeat)
      line_->CreateLineRepeat(c.points, kUp, 2, {}, c.tex_scale);
    else
      line_->CreateLine(c.points, kUp, 2, {}, c.skip_num);
    // Compared exactly, which works because the scales used, 0.5, 1 and -0.25, and their sums have
    // no rounding error in a float.
    EXPECT_EQ(Installed().uv0, c.uvs);
  }
}

TEST_F(DynamicLineTest, EachCallInstallsANewMeshAndReturnsAnEmptyReference) {
  EXPECT_EQ(line_->CreateLine(kCorner, kUp, 1, {}, 0), nullptr);
  // A weak reference does not keep the mesh alive, so it can show below that the holder was the
  // last owner.
  std::weak_ptr<engine::Mesh> first = holder_->mesh();
  ASSERT_FALSE(first.expired());
  EXPECT_EQ(Installed().vertices.size(), 8u);

  EXPECT_EQ(line_->CreateLineRepeat(kStraight, kUp, 1, {}, 1), nullptr);
  EXPECT_TRUE(first.expired()) << "the holder let the previous mesh go";
  EXPECT_EQ(Installed().vertices.size(), 4u);
  EXPECT_EQ(Installed().triangle_count(), 2u);
}

TEST_F(DynamicLineTest, BadInputFailsBeforeAnythingIsInstalled) {
  line_->CreateLine(kCorner, kUp, 1, {}, 0);
  // Holding the old mesh here keeps it alive, so the count taken next stays steady and the pointer
  // comparison below cannot match a new mesh at a reused address.
  const std::shared_ptr<engine::Mesh> before = holder_->mesh();
  const std::size_t live = engine::Mesh::live_count();

  // A segment needs two points, so both an empty list and a single point are refused, in either
  // mode.
  const std::vector<Vec3> none, one = {{1, 2, 3}};
  EXPECT_THROW(line_->CreateLine(none, kUp, 1, {}, 0), std::invalid_argument);
  EXPECT_THROW(line_->CreateLine(one, kUp, 1, {}, 0), std::invalid_argument);
  EXPECT_THROW(line_->CreateLineRepeat(none, kUp, 1, {}, 1), std::invalid_argument);
  EXPECT_THROW(line_->CreateLineRepeat(one, kUp, 1, {}, 1), std::invalid_argument);
  // Zero is the smallest skip and means that every segment is shown.
  EXPECT_THROW(line_->CreateLine(kCorner, kUp, 1, {}, -1), std::invalid_argument);
  // That this call throws was checked above; here its message is read.
  try {
    line_->CreateLineRepeat(one, kUp, 1, {}, 1);
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("at least two points"), std::string::npos) << e.what();
  }
  EXPECT_EQ(holder_->mesh(), before);
  EXPECT_EQ(engine::Mesh::live_count(), live) << "nothing was built";

  // Without a mesh holder there is nowhere to put the line.
  engine::Node* bare = rt_.scene().CreateNode("Bare");
  // The missing holder is found through the node the component sits on, which is why the message
  // carries that node's name.
  auto* alone = bare->AddComponent<DynamicLine>();
  try {
    alone->CreateLine(kStraight, kUp, 1, {}, 0);
    ADD_FAILURE() << "no error without a MeshHolder";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"Bare\" has no MeshHolder"), std::string::npos)
        << e.what();
  }
  // A mesh left over from any of the refused calls would raise the count.
  EXPECT_EQ(engine::Mesh::live_count(), live);
}

TEST(DynamicLineSideTest, SideVectors) {
  const struct {
    // The side is the cross product of p1 - p0 and up, brought to length 1. In the third case (2,
    // 2, 0) and (0, 0, -5) give (-10, 10, 0), hence (-0.707, 0.707, 0). Where the product has no
    // usable direction the answer is the zero vector, not a division by zero.
    Vec3 p0, p1, up, side;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 4}, {0, 1, 0}, {-1, 0, 0}},
      {{0, 0, 4}, {4, 0, 4}, {0, 1, 0}, {0, 0, 1}},
      {{1, 1, 1}, {3, 3, 1}, {0, 0, -5}, {-0.70710677f, 0.70710677f, 0}},
      {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}},          // no length
      {{0, 0, 0}, {0, 0.000005f, 0}, {1, 0, 0}, {0, 0, 0}},  // shorter than the threshold
      {{0, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 0}},         // up along the segment
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},          // no up vector
  };
  for (const auto& c : cases) {
    Vec3 s = DynamicLine::CalcSideVec(c.p0, c.p1, c.up);
    EXPECT_NEAR(s.x, c.side.x, 1e-6f);
    EXPECT_NEAR(s.y, c.side.y, 1e-6f);
    EXPECT_NEAR(s.z, c.side.z, 1e-6f);
  }
}

}  // namespace
