// The game's screen framed in windows of other shapes, and the pointer fed in the frame's pixels.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/input/input.h"
#include "engine/platform/framed_pointer.h"
#include "engine/view/screen_frame.h"

namespace {

using engine::Rect;
using engine::Vec2;

TEST(ScreenFrame, WideWindowsFrameTheDesignAndPortraitOnesAreTakenWhole) {
  const engine::FrameRule rule;  // 9:16, windows from 9:21 to 3:4 whole
  struct Case {
    int w, h;
    Rect want;
  };
  const Case cases[] = {
      {1920, 1080, {656, 0, 608, 1080}},  // landscape: pillarbox, 1080 * 9 / 16 = 607.5
      {1000, 1000, {218, 0, 563, 1000}},  // square
      {1081, 1440, {135, 0, 810, 1440}},  // just wider than 3:4
      {1536, 2048, {0, 0, 1536, 2048}},   // a 3:4 tablet: whole
      {1080, 1920, {0, 0, 1080, 1920}},   // the design
      {1170, 2532, {0, 0, 1170, 2532}},   // a tall phone: whole
      {900, 2100, {0, 0, 900, 2100}},     // 9:21, the tallest phones: whole
      {600, 1800, {0, 200, 600, 1400}},   // taller than any phone: letterboxed to 9:21
      {1, 1, {0, 0, 1, 1}},               // never empty
      {5000, 3, {2499, 0, 2, 3}},         // odd leftovers go to the right-hand bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(engine::FitScreenFrame(c.w, c.h, rule), c.want);
  }
  // A rule wider than its windows letterboxes: a 2:1 design in a square window.
  EXPECT_EQ(engine::FitScreenFrame(1000, 1000, {2.0f, 0.5f, 0.4f}), (Rect{0, 250, 1000, 500}));
}

TEST(ScreenFrame, TheSafeAreaIsThePartInsideTheFrameInItsOwnPixels) {
  const Rect frame{656, 0, 608, 1080};
  // A window without cut-outs: the whole frame.
  EXPECT_EQ(engine::SafeAreaInFrame({0, 0, 1920, 1080}, frame), (Rect{0, 0, 608, 1080}));
  // A notch at the left and a home bar at the bottom of a landscape window.
  EXPECT_EQ(engine::SafeAreaInFrame({700, 60, 1220, 1020}, frame), (Rect{44, 60, 564, 1020}));
  // A safe area outside the frame leaves an empty one at the frame's edge, never a negative one.
  Rect none = engine::SafeAreaInFrame({0, 0, 100, 1080}, frame);
  EXPECT_EQ(none.width, 0);
  EXPECT_GE(none.x, 0);
}

TEST(ScreenFrame, TheProjectSetsTheRuleAndBadValuesAreNamed) {
  engine::ProjectSettings set = engine::ProjectSettings::Parse(
      R"({"screen_frame": {"design": [10, 16], "widest_whole": [1, 1], "tallest_whole": [1, 2]}})",
      "project.json");
  EXPECT_FLOAT_EQ(set.frame_design_aspect, 0.625f);
  EXPECT_FLOAT_EQ(set.frame_widest_whole_aspect, 1);
  EXPECT_FLOAT_EQ(set.frame_tallest_whole_aspect, 0.5f);
  engine::ProjectSettings none = engine::ProjectSettings::Parse("{}", "project.json");
  EXPECT_FLOAT_EQ(none.frame_design_aspect, 9.0f / 16);
  EXPECT_FLOAT_EQ(none.frame_widest_whole_aspect, 0.75f);
  EXPECT_FLOAT_EQ(none.frame_tallest_whole_aspect, 9.0f / 21);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"screen_frame": [9, 16]})", "project.json: screen_frame: must be an object"},
      {R"({"screen_frame": {"design": [9, 0]}})",
       "project.json: screen_frame.design: must be a width and a height"},
      {R"({"screen_frame": {"design": [9, 16, 1]}})", "screen_frame.design: must be a width"},
      {R"({"screen_frame": {"widest_whole": [-3, 4]}})", "screen_frame.widest_whole: must be"},
      {R"({"screen_frame": {"widest_whole": ["3", 4]}})", "screen_frame.widest_whole: must be"},
      {R"({"screen_frame": {"widest_whole": [9, 21], "tallest_whole": [3, 4]}})",
       "screen_frame.tallest_whole: must not be wider than \"widest_whole\""},
      {R"({"screen_frame": {"desing": [9, 16]}})", "screen_frame.desing: is not a frame setting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      engine::ProjectSettings::Parse(c.text, "project.json");
      ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// What the input heard, as text.
struct Heard {
  std::vector<std::string> lines;
  void Listen(engine::Input& input) {
    input.SetListener([this](const engine::InputEvent& e) {
      const char* kind = e.kind == engine::InputEvent::Kind::kPointerDown ? "down"
                         : e.kind == engine::InputEvent::Kind::kPointerUp ? "up"
                                                                          : "move";
      std::string line = kind;
      if (e.kind != engine::InputEvent::Kind::kPointerUp)
        line += " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                std::to_string(static_cast<int>(e.position.y));
      lines.push_back(line);
    });
  }
};

TEST(FramedPointer, PressesInABarStayOutsideAndDragsAreHeldToTheFrame) {
  engine::Input input;
  Heard heard;
  heard.Listen(input);
  engine::FramedPointer pointer;
  pointer.SetFrame({656, 0, 608, 1080});

  // A press in the left bar: neither it, its moves (into the frame too) nor its release.
  pointer.Down(input, {100, 500});
  pointer.Move(input, {700, 500});
  pointer.Up(input, {700, 500});
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_FALSE(input.PointerHeld());

  // Hovering: inside goes in, in a bar is dropped.
  pointer.Move(input, {1900, 10});
  pointer.Move(input, {960, 540});
  // A press inside, dragged out into the right bar and above the top, released there.
  pointer.Down(input, {960, 540});
  EXPECT_TRUE(pointer.held());
  pointer.Move(input, {1900, 1200});
  pointer.Up(input, {1900, 1200});
  EXPECT_FALSE(pointer.held());
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"move 304,540", "down 304,540", "move 608,1080",
                                                   "move 608,1080", "up"}));
  EXPECT_FALSE(input.PointerHeld());

  // The window is resized while a press is held: its moves map into the new frame.
  heard.lines.clear();
  pointer.Down(input, {700, 100});
  pointer.SetFrame({0, 0, 540, 960});
  pointer.Move(input, {270, 480});
  pointer.Up(input, {270, 480});
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"down 44,100", "move 270,480", "move 270,480", "up"}));
}

}  // namespace
