// Fills plain records from JSON by field name. A record lists its fields with
//   template <class F> void VisitFields(F&& field) { field("name", name); ... }
// passing FieldRule::kRequired as a third argument for a field that must be present. Absent
// optional fields keep their construction values; a value of the wrong kind, a missing required
// field or text that is not JSON throws DataFormatError naming the place, e.g.
// "sheet data, at block_data[2].data[0].text: expected a text".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class DataFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_read {

enum class FieldRule { kOptional, kRequired };

// Where a value sits in the document; built on the stack and only turned into text on failure.
struct Path {
  const Path* parent = nullptr;
  std::string_view key;  // a member name, or empty for an array element
  std::size_t index = 0;

  Path Member(std::string_view name) const { return Path{this, name, 0}; }
  Path Element(std::size_t i) const { return Path{this, {}, i}; }
  std::string ToString() const;
};

[[noreturn]] void Fail(const Path& path, std::string_view what);

// Parses text into a document; `what` names the text in the error, e.g. "sheet data is not
// JSON: number too large: 1e999 at line 1, column 9". Every fault of the text is a
// DataFormatError, never a library exception.
nlohmann::json Parse(const std::string& text, std::string_view what);

void Read(const nlohmann::json& j, std::int32_t& out, const Path& path);
void Read(const nlohmann::json& j, std::string& out, const Path& path);

template <typename T>
concept Record = requires(T& record) {
  record.VisitFields([](std::string_view, auto&, FieldRule = FieldRule::kOptional) {});
};

template <typename T>
void Read(const nlohmann::json& j, std::vector<T>& out, const Path& path);
template <typename T>
void Read(const nlohmann::json& j, std::optional<T>& out, const Path& path);
template <Record T>
void Read(const nlohmann::json& j, T& out, const Path& path);

template <typename T>
void Read(const nlohmann::json& j, std::vector<T>& out, const Path& path) {
  if (!j.is_array()) Fail(path, "expected an array");
  std::vector<T> items;
  items.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    items.emplace_back();
    Read(j[i], items.back(), path.Element(i));
  }
  out = std::move(items);
}

// null makes the value absent; anything else is read over a fresh value.
template <typename T>
void Read(const nlohmann::json& j, std::optional<T>& out, const Path& path) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  T value{};
  Read(j, value, path);
  out = std::move(value);
}

template <Record T>
void Read(const nlohmann::json& j, T& out, const Path& path) {
  if (!j.is_object()) Fail(path, "expected an object");
  out.VisitFields([&](std::string_view key, auto& field, FieldRule rule = FieldRule::kOptional) {
    auto it = j.find(key);
    Path member = path.Member(key);
    if (it == j.end()) {
      if (rule == FieldRule::kRequired) Fail(member, "missing");
      return;
    }
    Read(*it, field, member);
  });
}

}  // namespace json_read
