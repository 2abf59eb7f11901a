/*
 * Builds courses from named map sheets and checks the grid, the start and goal cells and the
 * copies that result. The sheet text comes from the map data under "SystemCore", the builder turns
 * its cells into template copies, and the controller holds those copies together with the key
 * frame paths. The two share the course node, so tests clear them before creating a course and
 * then read both sides. Refused input is covered as well: unknown sheets, repeated paths,
 * oversized grids and a core that has no map data. The last test repeats a build on a course
 * instantiated from packaged content.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/global_object.h"
#include "engine/loop/runtime.h"
#include "engine/scene/object_template.h"
#include "map/map_builder.h"
#include "map/map_controll.h"
#include "map/map_data.h"
#include "map/map_object_setting.h"
#include "map/template_source.h"

namespace {

using engine::Vec3;
using DIR = MapBuilder::DIR;

// "SystemCore" with its map data read from the packaged "output", and a course node with the
// builder, its object table, the path controller and the templates "Block" and "Strut".
class MapBuilderTest : public ::testing::Test {
 protected:
  // Tests build a course without running a frame first, so the map data has to be ready when
  // StartLoading returns.
  MapBuilderTest() : rt_(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr) {
    rt_.log().SetConsole(false);
    engine::Node* core = rt_.scene().CreateNode("SystemCore");
    core->AddComponent<GlobalObject>();
    core->CreateChild("MapData")->AddComponent<MapData>()->StartLoading();

    course_ = rt_.scene().CreateNode("Course");
    engine::Node* sources = course_->CreateChild("Sources");
    course_->CreateChild("SourcesReplace");
    course_->CreateChild("Clones");
    AddSource(sources, "Block", "templates/course/block");
    AddSource(sources, "Strut", "templates/course/strut");
    builder_ = course_->AddComponent<MapBuilder>();
    course_->AddComponent<MapObjectSetting>();
    control_ = course_->AddComponent<MapControll>();
    // With a spacing of 2, cell (x, y) lands at (2x, -2y, 0); the expected positions in the tests
    // below rest on this.
    builder_->object_space_ = 2;
  }

  // The child's name is the key here: the object table maps a cell text such as "箱" to "Block",
  // and the copy is made from the source of that name.
  void AddSource(engine::Node* sources, const std::string& name, const std::string& asset) {
    sources->CreateChild(name)->AddComponent<TemplateSource>()->template_ =
        rt_.assets().Load<engine::ObjectTemplate>(asset);
  }

  // Both clears are needed before a second course: the controller drops the old copies and paths,
  // and the builder resets its object table. A test that changes the table or the path lists
  // therefore calls the steps itself instead of using this helper.
  void Build(const std::string& map_name) {
    control_->ClearAll();
    builder_->ClearAll();
    builder_->Create(map_name);
  }

  // (name, local position) of every copy under "Clones", in child order.
  std::vector<std::pair<std::string, Vec3>> Copies() const {
    // Reads the holder that the controller's ClearAll looks up, so call this after a clear.
    std::vector<std::pair<std::string, Vec3>> out;
    for (std::size_t i = 0; i < control_->clones()->child_count(); ++i) {
      engine::Node* c = control_->clones()->child(i);
      out.emplace_back(c->name(), c->local_position());
    }
    return out;
  }

  // The runtime owns the scene, so the raw pointers below are valid just as long as it lives.
  engine::Runtime rt_;
  engine::Node* course_;
  MapBuilder* builder_;
  MapControll* control_;
};

TEST_F(MapBuilderTest, BuildsACourseFromASheet) {
  Build("stage_01");
  EXPECT_EQ(builder_->cell_start(), MapData::CellInfo(0, 0, "S→"));
  EXPECT_EQ(builder_->cell_goal(), MapData::CellInfo(0, 2, "G"));
  // The outer index is the row and the inner one the column, so this sheet is 3 rows of 5 cells.
  ASSERT_EQ(builder_->map_grid_data().size(), 3u);  // rows
  for (const auto& row : builder_->map_grid_data())
    EXPECT_EQ(row.size(), 5u);
  // "箱" at (1,1), (2,1); "支柱" at (4,0), (4,2); object_space_ 2.
  const std::vector<std::pair<std::string, Vec3>> expected = {
      {"Block", {2, -2, 0}}, {"Block", {4, -2, 0}}, {"Strut", {8, 0, 0}}, {"Strut", {8, -4, 0}}};
  // The comparison covers order too: the blocks come before the struts. Cell (4, 2) gives (4 * 2,
  // -2 * 2), which is (8, -4).
  EXPECT_EQ(Copies(), expected);
  ASSERT_NE(control_->clones()->child(2)->Find("Post"), nullptr) << "a whole template copy";
  EXPECT_EQ(control_->clones()->child(2)->Find("Post")->local_scale(), (Vec3{0.4f, 2, 0.4f}));
  EXPECT_EQ(builder_->GetBuildingCameraPosition(), nullptr);
  EXPECT_EQ(builder_->GetBuildingCameraPosition2(), nullptr);

  // The next course replaces the copies once the controller is cleared.
  Build("stage_02");
  EXPECT_EQ(builder_->cell_start(), MapData::CellInfo(4, 3, "S←"));
  EXPECT_EQ(builder_->cell_goal(), MapData::CellInfo(3, 0, "G"));
  EXPECT_EQ(builder_->map_grid_data().size(), 4u);
  EXPECT_EQ(builder_->map_grid_data()[0].size(), 6u);
  EXPECT_EQ(Copies().size(), 5u);
  // Old copies leave "Clones" at once but are destroyed at the end of a frame. Running one shows
  // that the delayed destruction does not take the new copies with it.
  rt_.RunFrame(1.0f / 60);
  EXPECT_EQ(Copies().size(), 5u);
}

TEST_F(MapBuilderTest, MarksAndCallerEntriesAndMissingTemplates) {
  control_->ClearAll();
  builder_->ClearAll();
  // This is a reference to the live table, so the entries set below reach the builder, and the
  // size read at the end shows the reset.
  auto& names = course_->Get<MapObjectSetting>()->GetObjNameMap();
  ASSERT_EQ(names.size(), 2u);
  // Sorted by key bytes, "支柱" would come first, so the table keeps an order of its own.
  EXPECT_EQ(names.begin()->first, "箱");
  EXPECT_EQ(names.begin()->second, "Block");
  names.Set("G", "Strut");    // a mark: one copy at the first goal cell only
  names.Set("↓", "Nothing");  // no such template: nothing for it, the rest still placed
  builder_->Create("stage_01");
  const auto copies = Copies();
  // Four copies come from the sheet's ordinary cells and one from the "G" entry; "↓" adds none.
  // The goal is cell (0, 2), hence the position (0, -4, 0).
  ASSERT_EQ(copies.size(), 5u);
  EXPECT_EQ(copies.back(), (std::pair<std::string, Vec3>{"Strut", {0, -4, 0}}));
  // Init resets the table.
  builder_->ClearAll();
  EXPECT_EQ(names.size(), 2u);
}

TEST_F(MapBuilderTest, PathListsBecomeKeyFrameListsAndARepeatedPathIsRefusedWhole) {
  Build("stage_01");
  // With a spacing of 2 the corners are (0, 0), (6, 0) and (6, -4), which makes the length 6 + 4 =
  // 10.
  builder_->dpos_list["route"] = {builder_->CalcPos(0, 0), builder_->CalcPos(3, 0),
                                  builder_->CalcPos(3, 2)};
  // Only the controller is cleared: its path map must be empty for Create to add "route", while
  // the builder keeps the list just set.
  control_->ClearAll();
  builder_->Create("stage_01");
  ASSERT_TRUE(control_->pos_list_map_.contains("route"));
  EXPECT_FLOAT_EQ(control_->GetDistMax("route"), 10);  // 6 across, 4 down
  const std::size_t placed = Copies().size();

  // The path is already in the course: nothing more is placed.
  EXPECT_THROW(builder_->Create("stage_01"), std::invalid_argument);
  EXPECT_EQ(Copies().size(), placed);
  EXPECT_THROW(builder_->Create("stage_99"), std::out_of_range);
  EXPECT_EQ(Copies().size(), placed);
}

TEST_F(MapBuilderTest, ASheetBeyondTheGridLimitsIsRefusedAndTheBuiltCourseStays) {
  Build("stage_01");
  const std::size_t placed = Copies().size();
  struct Case {
    const char* name;
    int x, y;  // the one far cell
    bool refused;
  };
  // One far cell sets the sheet size to x + 1 columns by y + 1 rows. So 1023 by 1023 means 1024 x
  // 1024 and is accepted, while 1025 columns or 1025 rows are refused. The accepted case has to
  // stay last, because it replaces the grid that the refused cases expect to find untouched.
  const Case cases[] = {
      {"FarOut", 5000, 5000, true},       {"VeryFarOut", 100000, 100000, true},
      {"TooWide", 1024, 0, true},         {"TooManyCellsInAll", 1023, 1024, true},
      {"AtTheLimits", 1023, 1023, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt_.scene()
        .Find("SystemCore/MapData")
        ->Get<MapData>()
        ->LoadText(R"({"block_data": [{"name": "far", "data": [{"text": "G", "pos_list": [{"x": )" +
                   std::to_string(c.x) + R"(, "y": )" + std::to_string(c.y) + "}]}]}]}");
    if (!c.refused) {
      builder_->Create("far");
      EXPECT_EQ(builder_->map_grid_data().size(), static_cast<std::size_t>(c.y + 1));
      continue;
    }
    try {
      builder_->Create("far");
      ADD_FAILURE() << "built";
    } catch (const std::length_error& e) {
      // The message states sizes, not indices: a cell at 5000, 5000 reads "5001 columns by 5001
      // rows".
      const std::string size = "the sheet \"far\" is " + std::to_string(c.x + 1) + " columns by " +
                               std::to_string(c.y + 1) + " rows";
      EXPECT_NE(std::string(e.what()).find(size), std::string::npos) << e.what();
    }
    EXPECT_EQ(builder_->map_grid_data().size(), 3u) << "the course built before stays";
    EXPECT_EQ(Copies().size(), placed);
  }
}

TEST_F(MapBuilderTest, ACoreWithoutMapDataLeavesTheBuilderWithoutMapData) {
  // The component is still there, but the lookup goes by node name, so renaming the node is enough
  // to hide it.
  rt_.scene().Find("SystemCore/MapData")->set_name("Other");
  control_->ClearAll();
  builder_->ClearAll();
  EXPECT_THROW(builder_->Create("stage_01"), std::logic_error);
  EXPECT_TRUE(Copies().empty());
}

TEST(MapBuilderAloneTest, WithoutTheSystemCoreCreateFails) {
  engine::Runtime rt(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr);
  engine::Node* course = rt.scene().CreateNode("Course");
  auto* builder = course->AddComponent<MapBuilder>();
  course->AddComponent<MapControll>();
  // GetInstance is static and could outlive one runtime, so this makes sure no core from an
  // earlier test is still registered.
  ASSERT_EQ(GlobalObject::GetInstance("SystemCore"), nullptr);
  builder->ClearAll();
  EXPECT_THROW(builder->Create("stage_01"), std::logic_error);
}

TEST_F(MapBuilderTest, GridPositionsAndDirections) {
  builder_->object_space_ = 1.5f;
  EXPECT_EQ(builder_->CalcPos(0, 0), (Vec3{0, 0, 0}));
  EXPECT_EQ(builder_->CalcPos(2, 3), (Vec3{3, -4.5f, 0}));

  // Rows count downwards, so UP is -1 vertically. The whole text has to be an arrow: "S→" contains
  // one and still gives NONE.
  const struct {
    const char* text;
    DIR dir;
    int h, v;
  } words[] = {{"←", DIR::LEFT, -1, 0}, {"→", DIR::RIGHT, 1, 0}, {"↑", DIR::UP, 0, -1},
               {"↓", DIR::DOWN, 0, 1},  {"S→", DIR::NONE, 0, 0}, {"", DIR::NONE, 0, 0},
               {"G", DIR::NONE, 0, 0}};
  for (const auto& w : words) {
    SCOPED_TRACE(w.text);
    EXPECT_EQ(MapBuilder::CheckDirStr(w.text), w.dir);
    EXPECT_EQ(MapBuilder::DirH(w.dir), w.h);
    EXPECT_EQ(MapBuilder::DirV(w.dir), w.v);
  }

  // A curve driven backwards is the same piece, so turns pair up: DOWN to RIGHT reversed is LEFT
  // to UP, and both give 90. Going straight on, or having no incoming direction, gives 0.
  const struct {
    DIR in, out;
    float degrees;
  } turns[] = {{DIR::DOWN, DIR::RIGHT, 90}, {DIR::RIGHT, DIR::UP, 0},
               {DIR::DOWN, DIR::LEFT, 0},   {DIR::RIGHT, DIR::DOWN, 270},
               {DIR::LEFT, DIR::UP, 90},    {DIR::LEFT, DIR::DOWN, 180},
               {DIR::UP, DIR::LEFT, 270},   {DIR::UP, DIR::RIGHT, 180},
               {DIR::LEFT, DIR::LEFT, 0},   {DIR::NONE, DIR::UP, 0}};
  for (const auto& t : turns)
    EXPECT_EQ(MapBuilder::CurveDirDegrees(t.in, t.out), t.degrees);

  // Compares what the rotations do to the x axis rather than their components, since a quaternion
  // and its negative are the same rotation. That is enough for turns about y.
  auto same_turn = [](engine::Quat a, engine::Quat b) {
    Vec3 x = a.Rotate({1, 0, 0}), y = b.Rotate({1, 0, 0});
    return (x - y).Length() < 1e-5f;
  };
  EXPECT_TRUE(same_turn(builder_->GetCurveDirRot(DIR::UP, DIR::RIGHT),
                        engine::Quat::AngleAxis(180, {0, 1, 0})));
  EXPECT_TRUE(
      same_turn(builder_->GetStraightDirRot(DIR::LEFT), engine::Quat::AngleAxis(90, {0, 1, 0})));
  EXPECT_TRUE(same_turn(builder_->GetStraightDirRot(DIR::UP), engine::Quat::Identity()));
}

// The packaged course template wires the same pieces by name from content.
TEST(MapBuilderContentTest, ThePackagedCourseTemplateBuildsACourse) {
  engine::Runtime rt(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr);
  engine::Node* core = rt.scene().CreateNode("SystemCore");
  core->AddComponent<GlobalObject>();
  core->CreateChild("MapData")->AddComponent<MapData>()->StartLoading();
  engine::Node* course =
      rt.Instantiate(*rt.assets().Load<engine::ObjectTemplate>("templates/course/course"));
  // CallByName returns how many components took the call, so 2 shows that both pieces are on the
  // course node.
  ASSERT_TRUE(course->CallByName("ClearAll") == 2) << "MapBuilder and MapControll";
  ASSERT_EQ(course->CallByName("Create", std::string("stage_02")), 1);
  engine::Node* clones = course->Find("Clones");
  ASSERT_EQ(clones->child_count(), 5u);  // two boxes, three struts
  EXPECT_EQ(clones->child(0)->name(), "Block");
  EXPECT_EQ(clones->child(0)->local_position(), (Vec3{2, -2, 0}));
  EXPECT_EQ(clones->child(4)->name(), "Strut");
  // The template's spacing is 1, not the fixture's 2: the sheet has 6 columns and whole-numbered
  // cells, so (5, -1) can only be cell (5, 1).
  EXPECT_EQ(clones->child(4)->local_position(), (Vec3{5, -1, 0}));
}

}  // namespace
