#include "engine/core/json_text.h"

#include "engine/core/json_quick_reader.h"

#include <cctype>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

Place PlaceOf(std::string_view text, std::size_t offset) {
  Place place;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

std::string At(std::string_view text, std::size_t offset) {
  Place p = PlaceOf(text, offset);
  return " at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// The offset of the first character outside texts (string literals) for which `found(i)`
// holds, or npos.
template <class F>
std::size_t FindOutsideTexts(std::string_view text, F found) {
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (in_text) {
      if (ch == '\\') {
        ++i;
      } else if (ch == '"') {
        in_text = false;
      }
    } else if (ch == '"') {
      in_text = true;
    } else if (found(i)) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The offset of the first bracket that opens level kMaxJsonDepth + 1, or npos. Brackets inside
// texts do not count; the parser reports any other fault itself.
std::size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  return FindOutsideTexts(text, [&](std::size_t i) {
    const char ch = text[i];
    if (ch == '[' || ch == '{') return ++depth > kMaxJsonDepth;
    if (ch == ']' || ch == '}') --depth;
    return false;
  });
}

// Where a number literal stands outside texts, or npos.
std::size_t NumberAt(std::string_view text, std::string_view literal) {
  return FindOutsideTexts(text, [&](std::size_t i) {
    if (text.substr(i, literal.size()) != literal) return false;
    const char before = i == 0 ? ' ' : text[i - 1];
    return !(std::isdigit(static_cast<unsigned char>(before)) || before == '.' || before == 'e' ||
             before == 'E' || before == '-' || before == '+');
  });
}

// The library's message without its "[json.exception.x.n] " tag.
std::string Reason(const Json::exception& e) {
  std::string what = e.what();
  if (!what.empty() && what.front() == '[') {
    std::size_t close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
  }
  return what;
}

}  // namespace

Json ParseJsonText(std::string_view text) {
  // Well-formed text is read by the quick reader; what it leaves is checked for depth and read
  // by the library's parser, which words the fault.
  if (std::optional<Json> quick = ReadWellFormedJson(text)) return std::move(*quick);
  if (std::size_t deep = TooDeepAt(text); deep != std::string_view::npos)
    throw JsonTextError("values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels" +
                        At(text, deep));
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // Its message already gives the line and column.
    throw JsonTextError(Reason(e));
  } catch (const Json::out_of_range& e) {
    // A number beyond a double: the library names the literal but not where it stands.
    std::string reason = Reason(e);
    std::size_t open = reason.find('\'');
    std::size_t close = reason.rfind('\'');
    if (open != std::string::npos && close > open) {
      std::string literal = reason.substr(open + 1, close - open - 1);
      std::size_t found = NumberAt(text, literal);
      throw JsonTextError("number too large: " + literal +
                          (found == std::string_view::npos ? "" : At(text, found)));
    }
    throw JsonTextError(reason);
  } catch (const Json::exception& e) {
    throw JsonTextError(Reason(e));
  }
}

int JsonDepth(const Json& value, int stop_after) {
  std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
  int deepest = 0;
  while (!pending.empty()) {
    auto [j, depth] = pending.back();
    pending.pop_back();
    if (depth > deepest) deepest = depth;
    if (deepest > stop_after) return stop_after + 1;
    if (j->is_structured())
      for (const Json& child : *j)
        pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace engine
