/*
 * Reads JSON scalars into C++ values and words the errors. Each reader checks kind and range
 * before assigning, so a failed read leaves `out` unchanged. Failures go through Fail, which has
 * Path spell out the location.
 */
#include "util/json_read.h"

#include <limits>

#include "engine/core/json_text.h"

namespace json_read {

std::string Path::ToString() const {
  std::vector<const Path*> chain;
  for (const Path* p = this; p != nullptr; p = p->parent)
    chain.push_back(p);
  const Path* root = chain.back();
  std::string at;
  // The chain runs leaf to root, so walk it backwards, skipping the root: block_data, 2, text
  // becomes "block_data[2].text".
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    const Path* p = *it;
    if (p->key.empty()) {
      at += "[" + std::to_string(p->index) + "]";
    } else {
      if (!at.empty()) at += '.';
      at += p->key;
    }
  }
  std::string out(root->key);  // the root names the document
  if (!out.empty()) out += ", ";
  return out + (at.empty() ? "top level" : "at " + at);
}

void Fail(const Path& path, std::string_view what) {
  throw DataFormatError(path.ToString() + ": " + std::string(what));
}

nlohmann::json Parse(const std::string& text, std::string_view what) {
  return engine::ParseJsonTextAs<DataFormatError>(text, std::string(what) + " is not JSON: ");
}

void Read(const nlohmann::json& j, std::int32_t& out, const Path& path) {
  // Unsigned values are compared as 64-bit unsigned first; read as int64_t, 18446744073709551615
  // would become -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail(path, "integer out of range");
    }
    out = static_cast<std::int32_t>(v);
    return;
  }
  // Floats stop here, even whole ones such as 3.0.
  if (!j.is_number_integer()) Fail(path, "expected an integer");
  auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    Fail(path, "integer out of range");
  }
  out = static_cast<std::int32_t>(v);
}

void Read(const nlohmann::json& j, std::string& out, const Path& path) {
  if (!j.is_string()) Fail(path, "expected a text");
  out = j.get_ref<const std::string&>();
}

}  // namespace json_read
