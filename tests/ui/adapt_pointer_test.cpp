// Whether the pointer is over the UI: a hit over a graphic, none beside it, and none at all
// without a UI service.
#include <gtest/gtest.h>

#include "engine/ui/ui_graphic.h"
#include "tests/ui/adapt_fixture.h"
#include "ui/adapt/ui_pointer_util.h"

namespace {

class AdaptPointerTest : public adapt_test::AdaptFixture {};

TEST_F(AdaptPointerTest, HitsUnderThePointerInHitOrder) {
  // Both rectangles are centred on the 1080 × 1920 screen: Back reaches 200 pixels from the middle
  // and Front 100, so the middle lies over both.
  Build(
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "Back"},
          {"components", {{{"type", "UiRect"}, {"size_delta_", {400, 400}}}, {{"type", "Image"}}}},
          {"children",
           {{{"name", "Front"},
             {"components",
              {{{"type", "UiRect"}, {"size_delta_", {100, 100}}}, {{"type", "Image"}}}}}}}}}}});
  // The frame runs after the build and before the first hit query, so the canvas has been through
  // an update.
  Frames();
  auto& input = runtime_.input();
  input.FeedPointerMove({540, 960});
  EXPECT_TRUE(UI::UIPointerUtil::IsPointerOverUIObject(runtime_));
  auto hits = UI::UIPointerUtil::GetPointerOverUIObjects(runtime_);
  // An ASSERT, because the lines below index both hits. The nested Front must come before its
  // parent Back.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].graphic->node().name(), "Front");
  EXPECT_EQ(hits[1].graphic->node().name(), "Back");
  // 150 pixels off centre is past Front's edge at 100 but inside Back's at 200, which leaves one
  // hit.
  input.FeedPointerMove({540 + 150, 960});
  EXPECT_EQ(UI::UIPointerUtil::GetPointerOverUIObjects(runtime_).size(), 1u);
  input.FeedPointerMove({10, 10});
  EXPECT_FALSE(UI::UIPointerUtil::IsPointerOverUIObject(runtime_));
  EXPECT_TRUE(UI::UIPointerUtil::GetPointerOverUIObjects(runtime_).empty());
}

// Uses a runtime of its own because the fixture's constructor already creates the UI service.
TEST(AdaptPointerNoUiTest, WithoutAUiServiceNothingIsUnderThePointer) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr);
  runtime.input().FeedPointerMove({540, 960});
  EXPECT_FALSE(UI::UIPointerUtil::IsPointerOverUIObject(runtime));
  EXPECT_TRUE(UI::UIPointerUtil::GetPointerOverUIObjects(runtime).empty());
}

}  // namespace
