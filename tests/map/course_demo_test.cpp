#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/view/camera.h"
#include "map/course_demo.h"
#include "map/map_builder.h"
#include "map/map_controll.h"
#include "util/easing/ease.h"

namespace {

using engine::Vec3;

bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  return (a - b).Length() <= eps;
}

// The packaged demonstration scene, with the errors of its log collected.
class CourseDemoTest : public ::testing::Test {
 protected:
  CourseDemoTest() : rt_(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr) {
    rt_.log().SetConsole(false);
    rt_.log().AddSink([this](engine::LogLevel level, const std::string& m) {
      if (level == engine::LogLevel::kError) errors_.push_back(m);
    });
    rt_.LoadScene("scenes/demo_course");
    demo_ = rt_.scene().Find("CourseDemo")->Get<CourseDemo>();
  }

  void Frame() { rt_.RunFrame(kDelta); }

  static constexpr float kDelta = 1.0f / 60;
  engine::Runtime rt_;
  CourseDemo* demo_;
  std::vector<std::string> errors_;
};

TEST_F(CourseDemoTest, BuildsTheCourseAndDrawsItsPath) {
  ASSERT_NE(demo_, nullptr);
  Frame();
  ASSERT_TRUE(demo_->built());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  // The main camera looks down on the whole course, with the sheet's columns running to the
  // right and its rows down the portrait screen.
  const engine::Camera* camera = engine::Camera::Main(rt_.scene());
  ASSERT_NE(camera, nullptr);
  EXPECT_LT(camera->node().forward().y, -0.99f);

  // stage_01 from its start to its goal, two units a cell.
  const std::vector<Vec3> cells = {{0, 0, 0},  {2, 0, 0},  {4, 0, 0},  {6, 0, 0}, {6, -2, 0},
                                   {6, -4, 0}, {4, -4, 0}, {2, -4, 0}, {0, -4, 0}};
  EXPECT_EQ(demo_->path_points(), cells);
  const engine::Node& frame = *rt_.scene().Find("CourseDemo");
  const engine::Vec2 screen{1080, 1920};
  std::vector<Vec3> on_screen;
  for (const Vec3& c : cells) {
    Vec3 p = camera->WorldToScreen(frame.LocalToWorld(c), screen);
    EXPECT_GT(p.z, 1) << "in front";
    EXPECT_TRUE(p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y) << p.x << ", " << p.y;
    on_screen.push_back(p);
  }
  EXPECT_LT(on_screen[0].x, on_screen[3].x);  // along the first row
  EXPECT_GT(on_screen[3].y, on_screen[5].y);  // down the last column
  EXPECT_FLOAT_EQ(demo_->control()->GetDistMax("course"), 16);
  // The blocks and struts of the sheet were placed under the course's "Clones".
  EXPECT_EQ(rt_.scene().Find("CourseDemo/Course/Clones")->child_count(), 4u);

  // The ribbon runs through every cell and is installed on the line's mesh holder.
  const auto& ribbon = demo_->ribbon_points();
  for (const Vec3& c : cells) {
    bool on = false;
    for (const Vec3& p : ribbon)
      on = on || Near(p, c);
    EXPECT_TRUE(on) << c.x << ", " << c.y;
  }
  EXPECT_EQ(ribbon.front(), cells.front());
  EXPECT_EQ(ribbon.back(), cells.back());
  const auto& mesh = rt_.scene().Find("CourseDemo/Line")->Get<engine::MeshHolder>()->mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices.size(), 4 * (ribbon.size() - 1));
  EXPECT_EQ(mesh->triangle_count(), 2 * (ribbon.size() - 1));
}

TEST_F(CourseDemoTest, TheMarkerRunsTheCourseOnItsCurveAndStartsAgain) {
  engine::Node* marker = rt_.scene().Find("CourseDemo/Marker");
  const Vec3 lift{0, 0, -demo_->marker_lift_};
  const float lap = demo_->lap_seconds_;
  const float length = 16;
  const Easing::Ease ease(demo_->ease_type_, lap, 0, length);
  std::vector<Vec3> seen;
  float elapsed = 0;  // summed like the engine's frame time
  for (int f = 0; f < 300; ++f, elapsed += kDelta) {
    Frame();
    const float t = std::fmod(elapsed, lap);
    // Where the eased distance puts it on the course's curve.
    float dist = std::min(ease.Eval(t), std::nextafter(length, 0.0f));
    Vec3 expected = demo_->control()->LerpPosition("course", dist, true) + lift;
    ASSERT_TRUE(Near(marker->local_position(), expected, 1e-3f))
        << "frame " << f << ": " << marker->local_position().x << ", "
        << marker->local_position().y;
    seen.push_back(marker->local_position());
  }
  EXPECT_TRUE(Near(seen[0], Vec3{0, 0, 0} + lift));
  // Half a lap in, the eased run stands at the middle of the course, (6, -2).
  EXPECT_TRUE(Near(seen[120], Vec3{6, -2, 0} + lift, 1e-3f));
  // At the lap's end it reaches the goal, then starts again from the start.
  const std::size_t last = Near(seen[240], seen[0], 1e-3f) ? 239 : 240;
  EXPECT_TRUE(Near(seen[last], Vec3{0, -4, 0} + lift, 0.01f));
  EXPECT_TRUE(Near(seen[last + 1], seen[0], 1e-3f));
  EXPECT_TRUE(errors_.empty());
}

// The demo holds its marker by reference: once destroyed, the marker is let go, and a node
// made afterwards (which may take the destroyed one's place) is not moved for it.
TEST_F(CourseDemoTest, ADestroyedMarkerIsLetGo) {
  Frame();
  ASSERT_TRUE(demo_->built());
  rt_.scene().Destroy(rt_.scene().Find("CourseDemo/Marker"));
  Frame();  // gone at the end of this frame
  ASSERT_EQ(rt_.scene().Find("CourseDemo/Marker"), nullptr);
  engine::Node* newcomer = rt_.scene().Find("CourseDemo")->CreateChild("Marker");
  for (int f = 0; f < 30; ++f)
    Frame();
  EXPECT_EQ(newcomer->local_position(), Vec3{});
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CourseDemoTest, AnotherSheetReplacesTheCourseAndABrokenOneIsReported) {
  Frame();
  demo_->map_name_ = "stage_02";
  demo_->Build();
  EXPECT_EQ(demo_->path_points().size(), 9u);
  EXPECT_EQ(demo_->path_points().front(), (Vec3{8, -6, 0}));  // "S←" at column 4, row 3
  EXPECT_EQ(demo_->path_points().back(), (Vec3{6, 0, 0}));    // "G" at column 3, row 0
  EXPECT_EQ(rt_.scene().Find("CourseDemo/Course/Clones")->child_count(), 5u);
  EXPECT_EQ(rt_.scene().Find("CourseDemo")->child_count(), 3u) << "one course, line, marker";

  // A sheet that is not there: the old path is no longer drawn, and frames go on quietly.
  demo_->map_name_ = "stage_99";
  EXPECT_THROW(demo_->Build(), std::out_of_range);
  EXPECT_FALSE(demo_->built());
  EXPECT_EQ(rt_.scene().Find("CourseDemo/Line")->Get<engine::MeshHolder>()->mesh(), nullptr);
  Frame();
  EXPECT_TRUE(errors_.empty());

  // A scene whose sheet is missing logs one error and shows nothing.
  engine::Runtime rt(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr);
  rt.log().SetConsole(false);
  std::vector<std::string> errors;
  rt.log().AddSink([&](engine::LogLevel level, const std::string& m) {
    if (level == engine::LogLevel::kError) errors.push_back(m);
  });
  rt.LoadScene("scenes/demo_course");
  rt.scene().Find("CourseDemo")->Get<CourseDemo>()->map_name_ = "stage_99";
  rt.RunFrame(kDelta);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("course demo: "), std::string::npos);
  EXPECT_NE(errors[0].find("stage_99"), std::string::npos) << errors[0];
  EXPECT_FALSE(rt.scene().Find("CourseDemo")->Get<CourseDemo>()->built());
}

}  // namespace
