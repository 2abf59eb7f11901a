/*
 * Checks scripts of timed input, written as one JSON object per line. Parse turns the text into
 * actions and refuses malformed lines; Apply then feeds an input object the actions due at the
 * given time. Clicks also need a scene to find the node in and a function that gives its position,
 * so a wrong node name shows up only in Apply. The input's EndFrame has to run between two calls
 * of Apply, or the edges of the earlier one would still be seen.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "recorder.h"

namespace {

using engine::InputScript;
using engine::InputScriptError;

struct Malformed {
  const char* text;
  const char* expect;
};

TEST(InputScript, MalformedLinesAreRefusedWithTheirLineNumber) {
  const Malformed cases[] = {
      {"{\"t\":1,\"pointer\":\"down\",\"x\":1,\"y\":2}\nnot json", "line 2: not JSON"},
      {"[1,2]", "line 1: must be a JSON object"},
      {"{\"pointer\":\"up\"}", "line 1: \"t\" must be a number"},
      {"{\"t\":-1,\"pointer\":\"up\"}", "must not be negative"},
      {"{\"t\":2,\"pointer\":\"up\"}\n\n{\"t\":1,\"pointer\":\"up\"}",
       "line 3: times must not go backwards"},
      {"{\"t\":1,\"pointer\":\"hover\",\"x\":1,\"y\":1}", "\"down\", \"move\" or \"up\""},
      {"{\"t\":1,\"pointer\":\"down\",\"x\":1}", "\"y\" must be a number"},
      {"{\"t\":1,\"key\":\"W\"}", "\"down\" must be true or false"},
      {"{\"t\":1,\"click\":\"\"}", "must name a UI node"},
      {"{\"t\":1,\"click\":\"A\",\"pointer\":\"up\"}", "exactly one of"},
      {"{\"t\":1,\"focus\":\"lost\"}", "\"focus\" must be true or false"},
      {"{\"t\":1,\"focus\":false,\"key\":\"W\",\"down\":true}", "exactly one of"},
  };
  // A script that is wrongly accepted is recorded without stopping, so the remaining cases still
  // run.
  for (const auto& c : cases) {
    try {
      InputScript::Parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
}

TEST(InputScript, FeedsPointerAndKeysAtTheirTimes) {
  auto script = InputScript::Parse(
      "{\"t\":0.1,\"pointer\":\"down\",\"x\":540,\"y\":900}\n"
      "{\"t\":0.2,\"pointer\":\"move\",\"x\":540,\"y\":1300}\n"
      "{\"t\":0.2,\"key\":\"W\",\"down\":true}\n"
      "{\"t\":0.3,\"pointer\":\"up\"}\n"
      "{\"t\":0.4,\"focus\":false}\n");
  engine::Input input;
  engine::Scene scene;
  // Ending the frame first clears the old edges and leaves the new ones readable after the call.
  // That is why the press seen at 0.1 is gone at 0.2 while the pointer is still held.
  auto step = [&](double t) {
    input.EndFrame();
    // This script has no clicks, so no function for locating nodes is needed.
    script.Apply(t, input, scene, nullptr);
  };
  step(0.05);
  EXPECT_FALSE(input.PointerHeld());
  step(0.1);
  EXPECT_TRUE(input.PointerPressed());
  EXPECT_TRUE(input.PointerHeld());
  // Two lines share this time and both are fed by the one call; only going backwards is refused.
  step(0.2);
  EXPECT_FALSE(input.PointerPressed());
  EXPECT_EQ(input.PointerPosition(), (engine::Vec2{540, 1300}));
  EXPECT_TRUE(input.KeyPressed("W"));
  step(0.3);
  EXPECT_TRUE(input.PointerReleased());
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_TRUE(input.KeyHeld("W"));
  // The focus line at 0.4 is still waiting.
  EXPECT_FALSE(script.finished());
  step(0.4);
  EXPECT_TRUE(input.FocusLost());
  EXPECT_FALSE(input.Focused());
  EXPECT_TRUE(script.finished());
}

TEST(InputScript, ClicksPressAndReleaseOnTwoFramesAndNeedOneMatchingNode) {
  auto rt = test::MakeRuntime();
  engine::Node* ui = rt->scene().CreateNode("UI");
  ui->CreateChild("Hole")->CreateChild("ButtonTimer")->SetLocalPosition({100, 200, 0});
  ui->CreateChild("Battle")->CreateChild("Lose");
  // A second "Lose" under another parent makes the bare name ambiguous.
  ui->CreateChild("Other")->CreateChild("Lose");
  auto locate = [](const engine::Node& n) -> std::optional<engine::Vec2> {
    return engine::Vec2{n.position().x, n.position().y};
  };
  engine::Input& input = rt->input();

  // The path may start below the root: "UI" is left out here.
  auto ok = InputScript::Parse("{\"t\":0,\"click\":\"Hole/ButtonTimer\"}");
  ok.Apply(0, input, rt->scene(), locate);
  EXPECT_TRUE(input.PointerPressed());
  EXPECT_EQ(input.PointerPosition(), (engine::Vec2{100, 200}));
  input.EndFrame();
  // The release comes from this second call, although the script has no second line.
  ok.Apply(0.1, input, rt->scene(), locate);
  EXPECT_TRUE(input.PointerReleased());

  // Parsing succeeds, as it knows nothing of the scene; the two matches are found when the click
  // falls due.
  auto ambiguous = InputScript::Parse("{\"t\":0,\"click\":\"Lose\"}");
  EXPECT_THROW(ambiguous.Apply(0, input, rt->scene(), locate), InputScriptError);
  auto unknown = InputScript::Parse("{\"t\":0,\"click\":\"Nope\"}");
  EXPECT_THROW(unknown.Apply(0, input, rt->scene(), locate), InputScriptError);
  auto full = InputScript::Parse("{\"t\":0,\"click\":\"UI/Battle/Lose\"}");
  EXPECT_NO_THROW(full.Apply(0, input, rt->scene(), locate));
}

}  // namespace
