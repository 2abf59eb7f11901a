// The quick reader builds exactly the library parser's document (the same kinds of number
// included) or gives the text back to it.
#include "engine/core/json_quick_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/json_text.h"

namespace {

using engine::Json;
using engine::ReadWellFormedJson;

// Equal values of equal kinds all the way down (the library's == takes 1 and 1u and 1.0 as
// equal).
::testing::AssertionResult SameDocument(const Json& a, const Json& b, const std::string& at = "") {
  // This goes first because the code below calls accessors that fit one type, such as
  // get<double>(). type_name() says just "number" for every kind of number, so the u marks show in
  // the message which side is unsigned.
  if (a.type() != b.type())
    return ::testing::AssertionFailure()
           << "at \"" << at << "\": " << a.type_name() << " " << a.dump() << " against "
           << b.type_name() << " " << b.dump() << " (" << (a.is_number_unsigned() ? "u" : "")
           << (b.is_number_unsigned() ? "u" : "") << ")";
  if (a.is_number_unsigned() != b.is_number_unsigned() ||
      a.is_number_integer() != b.is_number_integer())
    return ::testing::AssertionFailure() << "at \"" << at << "\": kinds of number differ";
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "at \"" << at << "\": sizes";
    // The sizes are equal by now, so one end check is enough for both iterators.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key())
        return ::testing::AssertionFailure() << "at \"" << at << "\": key " << ia.key();
      // The path grows on the way down: a fault in the second element under key "a" is reported at
      // "/a/1".
      auto r = SameDocument(*ia, *ib, at + "/" + ia.key());
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "at \"" << at << "\": sizes";
    for (std::size_t i = 0; i < a.size(); ++i) {
      auto r = SameDocument(a[i], b[i], at + "/" + std::to_string(i));
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    // Bit for bit: -0.0 against 0.0 too.
    const double x = a.get<double>(), y = b.get<double>();
    if (std::memcmp(&x, &y, sizeof x) != 0)
      return ::testing::AssertionFailure() << "at \"" << at << "\": " << x << " against " << y;
    return ::testing::AssertionSuccess();
  }
  // What is left is null, booleans, strings and integers. Their kinds already match, so the
  // library's == is exact for them.
  if (a != b)
    return ::testing::AssertionFailure() << "at \"" << at << "\": " << a << " against " << b;
  return ::testing::AssertionSuccess();
}

TEST(JsonQuickReader, ReadsWhatTheLibraryReadsValueForValueAndKindForKind) {
  // Many texts sit on a boundary. 18446744073709551615 is the largest unsigned 64-bit value and
  // one more must become a float; -9223372036854775808 is the smallest signed one and one less
  // must become a float too. 4.9e-324 and 1.7976931348623157e308 are the ends of the double range.
  // The object that repeats a key checks that both readers settle on the same value.
  const char* texts[] = {
      "0",
      "-0",
      "7",
      "-7",
      " \t\r\n 1 \n",
      "true",
      "false",
      "null",
      "\"\"",
      "[]",
      "{}",
      "18446744073709551615",
      "18446744073709551616",
      "9223372036854775807",
      "-9223372036854775808",
      "-9223372036854775809",
      "0.5",
      "-0.0",
      "1e2",
      "1E+2",
      "2.5e-3",
      "0.1",
      "3.14159265358979323846",
      "4.9e-324",
      "1.7976931348623157e308",
      "123456789012345678901234567890",
      R"({"b": 1, "a": [1, 2.0, "x", null, true, {"c": {}}], "": []})",
      R"({"twice": 1, "twice": [2]})",
      R"(["\"\\\/\b\f\n\r\t", "tab\tin", "a\\nb"])",
      "[\"\xc3\xa9\xe9\x9d\x9e\xf0\x9f\x99\x82\", \"\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\"]",
      R"([[[[]]], [{}, {"x": [-1, -2e5]}]])",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto quick = ReadWellFormedJson(text);
    // An assertion, not an expectation, since the next line dereferences the optional.
    ASSERT_TRUE(quick.has_value());
    EXPECT_TRUE(SameDocument(*quick, Json::parse(text)));
  }
}

TEST(JsonQuickReader, ReadsDownToTheDepthLimitAndGivesBackWhatNestsDeeper) {
  // The innermost object counts as a level too: nested(d) is d arrays around one object, so d + 1
  // deep. kMaxJsonDepth - 1 arrays therefore reach the limit exactly, and one more array passes
  // it.
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + "{\"a\": 1}" +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  const std::string deepest = nested(engine::kMaxJsonDepth - 1);
  auto quick = ReadWellFormedJson(deepest);
  ASSERT_TRUE(quick.has_value());
  EXPECT_TRUE(SameDocument(*quick, Json::parse(deepest)));
  EXPECT_FALSE(ReadWellFormedJson(nested(engine::kMaxJsonDepth)).has_value());
  // The fallback keeps the same limit, so a text given back for its depth ends in an error and is
  // not read by the slower way.
  EXPECT_THROW(engine::ParseJsonText(nested(engine::kMaxJsonDepth)), engine::JsonTextError);
}

// Faults, and what the library reads better: the quick reader gives them back; ParseJsonText
// still reads the second kind and words the first.
TEST(JsonQuickReader, GivesBackFaultsAndEscapesOfCodePoints) {
  // library_reads tells the two reasons for giving a text back apart. Where it is false the text
  // is faulty and ParseJsonText must throw; where it is true the text is good JSON and
  // ParseJsonText must still return the library's document. Numbers out of range fall on both
  // sides: 1e999 is too large for a double and is an error, while 1e-400 is too small and is still
  // read.
  const struct {
    const char* text;
    bool library_reads;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"[1,]", false},
      {"{\"a\" 1}", false},
      {"{\"a\":1,}", false},
      {"[1 2]", false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"-", false},
      {"1e", false},
      {"+1", false},
      {"0x10", false},
      {"tru", false},
      {"nul", false},
      {"[1] x", false},
      {"\"open", false},
      {"\"a\nb\"", false},
      {"\"\\q\"", false},
      {"1e999", false},
      {"-1e400", false},
      {"\"\xc0\xaf\"", false},
      {"\"\xed\xa0\x80\"", false},
      {"\"\xf4\x90\x80\x80\"", false},
      {"\"\xe0\x80\xaf\"", false},
      {"\"\xc3\"", false},
      {"\"\xff\"", false},
      {"NaN", false},
      {"// note\n1", false},
      {"{1: 2}", false},
      {"\"\\u00e9\"", true},
      {"1e-400", true},
      {"[\"\\ud83d\\ude42\"]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ReadWellFormedJson(c.text).has_value());
    if (c.library_reads) {
      EXPECT_TRUE(SameDocument(engine::ParseJsonText(c.text), Json::parse(c.text)));
    } else {
      EXPECT_THROW(engine::ParseJsonText(c.text), engine::JsonTextError);
    }
  }
}

TEST(JsonQuickReader, ReadsEveryShippedJsonFileAsTheLibraryDoes) {
  int files = 0;
  for (const char* root : {IRONSINK_SOURCE_ASSETS, IRONSINK_TEST_DATA}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses around the first iterator keep this from being parsed as a function
      // declaration. The stream is binary so that the parsers see the file's bytes unchanged.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(entry.path().string());
      Json library;
      try {
        library = Json::parse(text);
      } catch (const Json::exception&) {
        // The library decides what is a bad file. The quick reader must refuse the same ones, and
        // they don't count towards the total below.
        EXPECT_FALSE(ReadWellFormedJson(text).has_value()) << "a bad file was read";
        continue;
      }
      auto quick = ReadWellFormedJson(text);
      ASSERT_TRUE(quick.has_value());
      EXPECT_TRUE(SameDocument(*quick, library));
      ++files;
    }
  }
  // Without a floor the test would pass when the walk finds no JSON at all.
  EXPECT_GT(files, 100);
}

}  // namespace
