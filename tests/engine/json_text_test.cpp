// Outside JSON text: every fault comes out as the loader's own error naming what and where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation/json_fields.h"
#include "engine/assets/asset_error.h"
#include "engine/core/json_text.h"
#include "engine/core/project_settings.h"
#include "engine/input/input_script.h"

namespace {

using engine::JsonTextError;
using engine::ParseJsonText;

// Wraps the inner text in that many arrays: a depth of 2 gives [[1]].
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonText, FaultsOfTheTextAreOneErrorNamingThePlace) {
  const struct {
    const char* name;
    std::string text;
    const char* message;  // a part of the message
  } cases[] = {
      {"Syntax", "{\n  \"a\": tru\n}", "parse error at line 3"},
      {"Empty", "", "line 1, column 1"},
      {"HugeNumber", "{\"a\": [1,\n 2e999]}", "number too large: 2e999 at line 2, column 2"},
      {"HugeNegative", "-1E400", "number too large: -1E400 at line 1, column 1"},
      {"TooDeep", "{\"a\":\n" + Nested(engine::kMaxJsonDepth),
       "nest deeper than 512 levels at "
       "line 2, column 512"},
      {"FarTooDeep", Nested(100'000), "nest deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseJsonText(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const JsonTextError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The JSON library's own message prefix must not leak into the error.
      EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
    }
  }
}

TEST(JsonText, DeepButAllowedTextAndBracketsInTextsParse) {
  // The number inside counts as a level too, so 512 arrays measure 513. The limit of 1000 is high
  // enough not to cut the count short.
  EXPECT_EQ(engine::JsonDepth(ParseJsonText(Nested(engine::kMaxJsonDepth)), 1000),
            engine::kMaxJsonDepth + 1);
  // Brackets and escaped quotes inside texts do not count as nesting.
  const std::string text = "[\"" + std::string(600, '[') + "\\\"" + std::string(600, '{') + "\"]";
  // 600 brackets, one unescaped quote and 600 braces make 1201 characters. Either run would break
  // the limit of 512 if it were counted.
  EXPECT_EQ(ParseJsonText(text)[0].get<std::string>().size(), 1201u);
  // The largest finite double must still pass the check for numbers that are too large.
  EXPECT_EQ(ParseJsonText("1.7976931348623157e308").get<double>(), 1.7976931348623157e308);
  // Object, outer array, inner array and the number 1 make four.
  EXPECT_EQ(engine::JsonDepth(ParseJsonText(R"({"a": [[1], 2], "b": {}})"), 10), 4);
  // The true depth is 51, but counting stops at one past the limit of 10.
  EXPECT_EQ(engine::JsonDepth(ParseJsonText(Nested(50)), 10), 11) << "gives up past the limit";
}

TEST(JsonText, EachLoaderTurnsTheFaultIntoItsOwnError) {
  // The inner catch compares the text and throws again, so that the outer macro can check the
  // type.
  EXPECT_THROW(
      {
        try {
          engine::JsonFields("animations/hero.json").Parse("{\"speed\": 1e999}");
        } catch (const engine::AssetError& e) {
          EXPECT_STREQ(e.what(),
                       "animations/hero.json: not valid JSON: number too large: 1e999 at line 1, "
                       "column 11");
          throw;
        }
      },
      engine::AssetError);
  EXPECT_THROW(
      {
        try {
          engine::InputScript::Parse(
              "{\"t\":1,\"pointer\":\"up\"}\n{\"t\":1e999,\"pointer\":\"up\"}");
        } catch (const engine::InputScriptError& e) {
          EXPECT_STREQ(e.what(),
                       "input script line 2: not JSON: number too large: 1e999 at line 1, "
                       "column 6");
          throw;
        }
      },
      engine::InputScriptError);
  // The first number is too large even for a double and fails as text. The next two are valid
  // doubles but lie outside a float's range, above and below. The last is 2^32 + 60, which would
  // turn into a plausible 60 if cut to 32 bits. Those three are refused by field name.
  const struct {
    const char* text;
    const char* message;
  } project_cases[] = {
      {R"({"fixed_delta": 1e999})", "project.json: (file): not JSON: number too large: 1e999"},
      {R"({"fixed_delta": 1e300})", "project.json: fixed_delta: must be a positive number"},
      {R"({"fixed_delta": 0.021e-300})", "project.json: fixed_delta: must be a positive number"},
      {R"({"target_frame_rate": 4294967356})", "project.json: target_frame_rate: must be a"},
  };
  for (const auto& c : project_cases) {
    SCOPED_TRACE(c.text);
    try {
      engine::ProjectSettings::Parse(c.text, "project.json");
      ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(JsonText, AnInputScriptMustBeAReadableFile) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ironsink_input_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path good = dir / "ok.jsonl";
  // The unnamed stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(good) << "{\"t\":1,\"pointer\":\"up\"}\n";
  EXPECT_EQ(engine::InputScript::Load(good.string()).actions().size(), 1u);
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir.string(), "it is not a file (a folder or a device)"},
      {(dir / "none.jsonl").string(), "there is no such file"},
      {"/dev/null", "it is not a file"},
      {(good / "below").string(), "there is no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      engine::InputScript::Load(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const engine::InputScriptError& e) {
      // The path has to appear in quotes directly before the reason. A path below a regular file
      // counts as missing, while a folder or device exists but is refused.
      EXPECT_NE(std::string(e.what()).find("\"" + c.path + "\": " + c.message), std::string::npos)
          << e.what();
    }
  }
  // The checks above do not stop the test, so the folder is removed even after one has failed.
  std::filesystem::remove_all(dir);
}

}  // namespace
