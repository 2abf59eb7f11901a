// What every fuzz target shares: a fingerprint of loaded data to compare two loads, and a check
// that stops the run (a finding) with a message when an invariant does not hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "util/json_read.h"

namespace fuzz {

[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", what.c_str());
  std::abort();
}

inline void Check(bool holds, const std::string& what) {
  if (!holds) Finding(what);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Writes every field of a record (ints, texts, vectors, optionals, nested records) in order.
class Fingerprint {
 public:
  void Add(std::int32_t v) { out_ += "i" + std::to_string(v) + ";"; }
  void Add(const std::string& v) { out_ += "s" + std::to_string(v.size()) + ":" + v + ";"; }
  template <typename T>
  void Add(const std::vector<T>& v) {
    out_ += "[" + std::to_string(v.size());
    for (const T& item : v)
      Add(item);
    out_ += "]";
  }
  template <typename T>
  void Add(const std::optional<T>& v) {
    if (!v) {
      out_ += "null;";
      return;
    }
    Add(*v);
  }
  template <json_read::Record T>
  void Add(const T& record) {
    out_ += "{";
    const_cast<T&>(record).VisitFields(
        [this](std::string_view name, const auto& field,
               json_read::FieldRule = json_read::FieldRule::kOptional) {
          out_ += std::string(name) + "=";
          Add(field);
        });
    out_ += "}";
  }
  void AddRaw(const std::string& text) { out_ += text + ";"; }

  const std::string& str() const { return out_; }

 private:
  std::string out_;
};

template <typename T>
std::string FingerprintOf(const T& value) {
  Fingerprint f;
  f.Add(value);
  return f.str();
}

}  // namespace fuzz
