#include "engine/platform/web/browser_storage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/json.h"
#include "engine/settings/memory_settings.h"

namespace engine {
namespace {

// JavaScript, kept as written.
// clang-format off
// Every entry under `prefix` as one JSON object text (key without the prefix: entry text), or
// null when the page may not use its storage. The text is malloc'ed; the caller frees it.
EM_JS(char*, ironsink_storage_read, (const char* prefix_c), {
  const prefix = UTF8ToString(prefix_c);
  let all = {};
  try {
    // Merely touching window.localStorage can throw when the page is barred from it, so this
    // belongs inside the try.
    const storage = window.localStorage;
    for (let i = 0; i < storage.length; ++i) {
      const name = storage.key(i);
      if (name.startsWith(prefix)) all[name.substring(prefix.length)] = storage.getItem(name);
    }
  } catch (e) {
    return 0;
  }
  const text = JSON.stringify(all);
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// 0: written; 1: refused (the quota, or storage that went away). A null value removes the entry;
// a null key removes every entry under the prefix.
EM_JS(int, ironsink_storage_write, (const char* prefix_c, const char* key_c, const char* value_c), {
  const prefix = UTF8ToString(prefix_c);
  try {
    const storage = window.localStorage;
    if (!key_c) {
      // Names are gathered before any is removed, because removing during the count would shift
      // the remaining indexes and skip entries.
      let names = [];
      for (let i = 0; i < storage.length; ++i)
        if (storage.key(i).startsWith(prefix)) names.push(storage.key(i));
      names.forEach(n => storage.removeItem(n));
    } else if (!value_c) {
      storage.removeItem(prefix + UTF8ToString(key_c));
    } else {
      storage.setItem(prefix + UTF8ToString(key_c), UTF8ToString(value_c));
    }
    return 0;
  } catch (e) {
    return 1;
  }
});
// clang-format on

// The entry that holds values stored together until each has its own entry.
constexpr const char* kTogetherEntry = "#together";

std::string EntryText(const StoredSettings::Value& value) {
  // The member name records the type, so a whole-number float such as 2 still loads as a float.
  Json j = Json::object();
  if (const int* i = std::get_if<int>(&value))
    j["int"] = *i;
  else
    j["float"] = std::get<float>(value);
  return j.dump();
}

class BrowserStorage final : public StoredSettings {
 public:
  BrowserStorage(std::string store, Log& log, MemorySettings::Values values, bool usable)
      : store_(std::move(store)),
        prefix_("ironsink/" + store_ + "/"),
        log_(log),
        memory_(log, std::move(values)),
        usable_(usable) {}

  bool HasKey(const std::string& key) const override { return memory_.HasKey(key); }
  int GetInt(const std::string& key, int fallback) const override {
    return memory_.GetInt(key, fallback);
  }
  float GetFloat(const std::string& key, float fallback) const override {
    return memory_.GetFloat(key, fallback);
  }
  void SetInt(const std::string& key, int value) override {
    memory_.SetInt(key, value);
    Persist(key, Value(value));
    NotifyWrite("set", key, Value(value));
  }
  void SetFloat(const std::string& key, float value) override {
    if (std::isnan(value)) {
      memory_.SetFloat(key, value);  // refused there, with its warning
      return;
    }
    memory_.SetFloat(key, value);
    Persist(key, Value(value));
    NotifyWrite("set", key, Value(value));
  }
  // The values go first into one entry of their own (kTogetherEntry), a single write that is
  // either made or not; then into their own entries, and that entry goes. A page closed in
  // between finds the entry when it opens and takes its values from it.
  void SetInts(const std::vector<std::pair<std::string, int>>& values) override {
    memory_.SetInts(values);
    Json together = Json::object();
    for (const auto& [key, value] : values)
      together[key] = EntryText(Value(value));
    const std::string text = together.dump();
    Write(kTogetherEntry, text.c_str());
    for (const auto& [key, value] : values)
      Persist(key, Value(value));
    Write(kTogetherEntry, nullptr);
    for (const auto& [key, value] : values)
      NotifyWrite("set", key, Value(value));
  }
  void DeleteKey(const std::string& key) override {
    memory_.DeleteKey(key);
    Write(key.c_str(), nullptr);
    NotifyWrite("delete", key, std::nullopt);
  }
  void DeleteAll() override {
    memory_.DeleteAll();
    Write(nullptr, nullptr);
    NotifyWrite("delete_all", "", std::nullopt);
  }
  std::map<std::string, Value> Entries() const override { return memory_.Entries(); }

 private:
  void Persist(const std::string& key, const Value& value) {
    const std::string text = EntryText(value);
    Write(key.c_str(), text.c_str());
  }
  void Write(const char* key, const char* value) {
    if (!usable_) return;
    if (ironsink_storage_write(prefix_.c_str(), key, value) == 0) return;
    // Memory already holds the change by now. Clearing the flag makes later calls return early, so
    // the warning comes once per store object.
    usable_ = false;
    log_.Warning("stored settings: the browser refused to store \"" + store_ +
                 "\" (its storage is full or blocked); this and later changes are kept in "
                 "memory until the page is closed");
  }

  // Must stay declared before prefix_, which is built from it: members are initialized in
  // declaration order, and the constructor's parameter has been moved from by then.
  std::string store_;
  std::string prefix_;
  Log& log_;
  MemorySettings memory_;
  bool usable_;
};

}  // namespace

std::unique_ptr<StoredSettings> OpenBrowserStorage(const std::string& store, Log& log,
                                                   bool warn_when_blocked) {
  const std::string prefix = "ironsink/" + store + "/";
  char* text = ironsink_storage_read(prefix.c_str());
  if (!text) {
    if (warn_when_blocked)
      log.Warning(
          "stored settings: the page may not use the browser's storage (blocked, as in "
          "a private window); the settings and the player's choices are kept in memory "
          "until the page is closed");
    return std::make_unique<BrowserStorage>(store, log, MemorySettings::Values{}, false);
  }
  MemorySettings::Values values;
  int unreadable = 0;
  std::string clamped;  // ints past the ones a store keeps, read as the nearest
  const Json all = Json::parse(text, nullptr, false);
  std::free(text);
  Json entries = all.is_object() ? all : Json::object();
  // Values stored together whose own entries may not all have been written: they win.
  if (auto it = entries.find(kTogetherEntry); it != entries.end()) {
    const Json together =
        it->is_string() ? Json::parse(it->get<std::string>(), nullptr, false) : Json();
    entries.erase(it);
    if (together.is_object()) {
      // Each value goes to its own entry now, so that later writes of its own are not undone
      // by the next opening.
      bool settled = true;
      for (const auto& item : together.items()) {
        entries[item.key()] = item.value();
        if (item.value().is_string())
          settled = settled && ironsink_storage_write(prefix.c_str(), item.key().c_str(),
                                                      item.value().get<std::string>().c_str()) == 0;
      }
      if (settled) ironsink_storage_write(prefix.c_str(), kTogetherEntry, nullptr);
    } else {
      ++unreadable;
    }
  }
  {
    for (const auto& [key, entry_text] : entries.items()) {
      const Json entry = entry_text.is_string()
                             ? Json::parse(entry_text.get<std::string>(), nullptr, false)
                             : Json();
      if (entry.is_object() && entry.size() == 1 && entry.contains("int") &&
          entry["int"].is_number_integer()) {
        constexpr std::int64_t kLeast = std::numeric_limits<int>::min();
        constexpr std::int64_t kMost = std::numeric_limits<int>::max();
        const Json& number = entry["int"];
        const std::int64_t kept = number.is_number_unsigned()
                                      ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                            number.get<std::uint64_t>(), kMost))
                                      : std::clamp(number.get<std::int64_t>(), kLeast, kMost);
        if (number.dump() != std::to_string(kept))
          clamped += (clamped.empty() ? "" : ", ") + key + " " + number.dump() + " as " +
                     std::to_string(kept);
        values[key] = static_cast<int>(kept);
      } else if (entry.is_object() && entry.size() == 1 && entry.contains("float") &&
                 entry["float"].is_number())
        values[key] = entry["float"].get<float>();
      else
        ++unreadable;
    }
  }
  if (!clamped.empty())
    log.Warning(
        "stored settings: the browser's storage holds ints past the ones it keeps under \"" +
        prefix + "\"; they are read as the nearest: " + clamped);
  if (unreadable > 0)
    log.Warning("stored settings: the browser's storage holds " + std::to_string(unreadable) +
                " unreadable entr" + (unreadable == 1 ? "y" : "ies") + " under \"" + prefix +
                "\"; they are left as they are and read as absent");
  return std::make_unique<BrowserStorage>(store, log, std::move(values), true);
}

}  // namespace engine
