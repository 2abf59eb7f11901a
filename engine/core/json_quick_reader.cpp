#include "engine/core/json_quick_reader.h"

#include "engine/core/json_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace engine {
namespace {

// Reads one document by recursive descent. Every method returns false when the text is not
// one it reads itself; the library's parser then reads it again.
class QuickJsonReader {
 public:
  explicit QuickJsonReader(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  bool Document(Json& out) {
    SkipSpace();
    if (!Value(out)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }

  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }

  bool Value(Json& out) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return Object(out);
      case '[':
        return Array(out);
      case '"': {
        std::string s;
        if (!Text(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return Word("true");
      case 'f':
        out = false;
        return Word("false");
      case 'n':
        out = nullptr;
        return Word("null");
      default:
        return Number(out);
    }
  }

  bool Object(Json& out) {
    if (++depth_ > kMaxJsonDepth) return false;
    ++at_;  // {
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    SkipSpace();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      --depth_;
      return true;
    }
    std::string key;
    while (true) {
      SkipSpace();
      if (at_ == end_ || *at_ != '"' || !Text(key)) return false;
      SkipSpace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      SkipSpace();
      // A key given twice keeps its last value, as the library's parser does.
      Json& slot = members[key];
      if (!Value(slot)) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ',') {
        ++at_;
        continue;
      }
      if (*at_ != '}') return false;
      ++at_;
      --depth_;
      return true;
    }
  }

  bool Array(Json& out) {
    if (++depth_ > kMaxJsonDepth) return false;
    ++at_;  // [
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    SkipSpace();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      --depth_;
      return true;
    }
    while (true) {
      SkipSpace();
      items.emplace_back();
      if (!Value(items.back())) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ',') {
        ++at_;
        continue;
      }
      if (*at_ != ']') return false;
      ++at_;
      --depth_;
      return true;
    }
  }

  static bool Continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

  // The length of the well-formed UTF-8 sequence at `p` (its lead byte at or above 0x80), or 0:
  // no overlong forms, no surrogates, nothing past U+10FFFF, as the library's parser checks.
  std::size_t Utf8Length(const char* p) const {
    const auto left = static_cast<std::size_t>(end_ - p);
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char lead = b(0);
    if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && Continuation(b(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
      if (left < 3 || !Continuation(b(2))) return 0;
      const unsigned char lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
      return b(1) >= lo && b(1) <= hi ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
      if (left < 4 || !Continuation(b(2)) || !Continuation(b(3))) return 0;
      const unsigned char lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
      return b(1) >= lo && b(1) <= hi ? 4 : 0;
    }
    return 0;
  }

  bool Text(std::string& out) {
    ++at_;  // "
    out.clear();
    const char* run = at_;
    while (true) {
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, at_);
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        out.append(run, at_);
        if (++at_ == end_) return false;
        switch (*at_) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          default:
            return false;  // "\u" and bad escapes: the library's
        }
        run = ++at_;
        continue;
      }
      if (c < 0x80) {
        ++at_;
        continue;
      }
      const std::size_t n = Utf8Length(at_);
      if (n == 0) return false;
      at_ += n;
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar; a whole number is an unsigned or signed integer when it fits, else a
  // double, as in the library.
  bool Number(Json& out) {
    const char* start = at_;
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ == end_ || !Digit(*at_)) return false;
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && Digit(*at_))
        ++at_;
    }
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      whole = false;
      ++at_;
      if (at_ == end_ || !Digit(*at_)) return false;
      while (at_ != end_ && Digit(*at_))
        ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !Digit(*at_)) return false;
      while (at_ != end_ && Digit(*at_))
        ++at_;
    }
    if (whole) {
      if (*start == '-') {
        std::int64_t v = 0;
        auto r = std::from_chars(start, at_, v);
        if (r.ec == std::errc() && r.ptr == at_) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        auto r = std::from_chars(start, at_, v);
        if (r.ec == std::errc() && r.ptr == at_) {
          out = v;
          return true;
        }
      }
    }
    // strtod, as the library's own reader uses (the browser's standard library has no
    // floating-point from_chars); the program keeps the "C" locale. Out of range (overflow, or
    // underflow to zero) goes to the library.
    const auto length = static_cast<std::size_t>(at_ - start);
    char buffer[128];
    if (length >= sizeof buffer) return false;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    char* stop = nullptr;
    errno = 0;
    const double v = std::strtod(buffer, &stop);
    // A subnormal result keeps its ERANGE on some libraries: only a zero or an infinity is out.
    if ((errno == ERANGE && (v == 0 || !std::isfinite(v))) || stop != buffer + length ||
        !std::isfinite(v))
      return false;
    out = v;
    return true;
  }

  const char* at_;
  const char* end_;
  int depth_ = 0;
};

}  // namespace

std::optional<Json> ReadWellFormedJson(std::string_view text) {
  Json out;
  if (!QuickJsonReader(text).Document(out)) return std::nullopt;
  return out;
}

}  // namespace engine
