// Small helpers for reading animation and effect assets written as JSON: each error names the
// file and the field ("layers[0].states[2].clip") it is about.
#pragma once

#include <string>

#include "engine/assets/asset_error.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"

namespace engine {

class JsonFields {
 public:
  explicit JsonFields(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }

  [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
    throw AssetError(file_ + (field.empty() ? "" : ": field \"" + field + "\"") + ": " + reason);
  }

  static std::string Join(const std::string& base, const std::string& key) {
    return base.empty() ? key : base + "." + key;
  }
  static std::string Item(const std::string& base, std::size_t index) {
    return base + "[" + std::to_string(index) + "]";
  }

  const Json& Object(const Json& j, const std::string& field) const {
    if (!j.is_object()) Fail(field, std::string("expected an object, found ") + j.type_name());
    return j;
  }
  const Json& List(const Json& j, const std::string& field) const {
    if (!j.is_array()) Fail(field, std::string("expected a list, found ") + j.type_name());
    return j;
  }
  // The member `key` of object `j`, or null when it is absent.
  static const Json* Member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  const Json& Required(const Json& j, const char* key, const std::string& base) const {
    const Json* m = Member(j, key);
    if (!m) Fail(Join(base, key), "missing");
    return *m;
  }
  std::string Text(const Json& j, const std::string& field) const {
    if (!j.is_string()) Fail(field, std::string("expected text, found ") + j.type_name());
    return j.get<std::string>();
  }
  float Number(const Json& j, const std::string& field) const {
    if (!j.is_number()) Fail(field, std::string("expected a number, found ") + j.type_name());
    return j.get<float>();
  }
  int Whole(const Json& j, const std::string& field) const {
    if (!j.is_number_integer())
      Fail(field, std::string("expected a whole number, found ") + j.type_name());
    return j.get<int>();
  }
  bool Flag(const Json& j, const std::string& field) const {
    if (!j.is_boolean()) Fail(field, std::string("expected true or false, found ") + j.type_name());
    return j.get<bool>();
  }
  // Reads an optional member with one of the readers above.
  float Number(const Json& j, const char* key, const std::string& base, float fallback) const {
    const Json* m = Member(j, key);
    return m ? Number(*m, Join(base, key)) : fallback;
  }
  bool Flag(const Json& j, const char* key, const std::string& base, bool fallback) const {
    const Json* m = Member(j, key);
    return m ? Flag(*m, Join(base, key)) : fallback;
  }
  // Refuses members other than `known`, so that a misspelt key is reported, not ignored.
  void OnlyKeys(const Json& j, std::initializer_list<const char*> known,
                const std::string& base) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* k : known)
        ok = ok || it.key() == k;
      if (!ok) Fail(Join(base, it.key()), "unknown field");
    }
  }

  // Parses the text of the file; any fault of the text names the file and the place.
  Json Parse(const std::string& text) const {
    return ParseJsonTextAs<AssetError>(text, file_ + ": not valid JSON: ");
  }

 private:
  std::string file_;
};

}  // namespace engine
