/*
 * Checks the screen's size, safe area and change listeners on a fixture that starts at 1080 by
 * 1920. Accepted values are read straight back, while refused ones must throw and leave the size,
 * the area and the listeners untouched.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/view/screen.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Rect;

class ScreenTest : public UiFixture {};

TEST_F(ScreenTest, SafeAreaIsTheWholeScreenUntilSetAndStaysInside) {
  engine::Screen& s = screen();
  EXPECT_EQ(s.safe_area(), (Rect{0, 0, 1080, 1920}));
  s.SetSize(1170, 2532);
  EXPECT_EQ(s.safe_area(), (Rect{0, 0, 1170, 2532}));
  s.SetSafeArea({0, 102, 1170, 2325});
  EXPECT_EQ(s.safe_area().y_max(), 2427);
  // A smaller screen clips the safe area to itself.
  s.SetSize(1000, 2000);
  // The width is cut from 1170 to 1000. The top edge comes down from 2427 to 2000, which leaves a
  // height of 2000 - 102 = 1898.
  EXPECT_EQ(s.safe_area(), (Rect{0, 102, 1000, 1898}));
  s.ClearSafeArea();
  EXPECT_EQ(s.safe_area(), (Rect{0, 0, 1000, 2000}));
}

TEST_F(ScreenTest, BadSizesAndAreasAreRefusedAndChangeNothing) {
  engine::Screen& s = screen();
  int changes = 0;
  s.AddChangeListener([&] { ++changes; });
  // A negative origin, one unit too wide, a top edge at 1900 + 21 = 1921 and a negative width.
  const Rect bad_areas[] = {{-1, 0, 10, 10}, {0, 0, 1081, 10}, {0, 1900, 10, 21}, {0, 0, -5, 10}};
  for (Rect r : bad_areas)
    EXPECT_THROW(s.SetSafeArea(r), std::invalid_argument);
  EXPECT_THROW(s.SetSize(0, 100), std::invalid_argument);
  EXPECT_THROW(s.SetSize(100, engine::Screen::kMaxSide + 1), std::invalid_argument);
  EXPECT_EQ(s.width(), 1080);
  EXPECT_EQ(s.safe_area(), (Rect{0, 0, 1080, 1920}));
  EXPECT_EQ(changes, 0);
  s.SetSize(720, 1280);
  EXPECT_EQ(changes, 1);
  // The frame rate is the time service's own.
  s.SetTargetFrameRate(30);
  EXPECT_EQ(runtime_.time().target_frame_rate(), 30);
}

}  // namespace
}  // namespace ironsink_test
