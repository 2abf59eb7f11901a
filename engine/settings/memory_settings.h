// Stored settings kept in memory only: for tests, headless runs, and the game's fallback when the
// settings file cannot be used.
#pragma once

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"

namespace engine {

class MemorySettings final : public StoredSettings {
 public:
  using Values = std::map<std::string, Value>;

  // `log` must outlive the store; it hears of values refused (a float that is not a number).
  explicit MemorySettings(Log& log, Values seed = {});

  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int fallback = 0) const override;
  float GetFloat(const std::string& key, float fallback = 0) const override;
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetInts(const std::vector<std::pair<std::string, int>>& values) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::map<std::string, Value> Entries() const override { return values_; }

  const Values& values() const { return values_; }

 private:
  Log* log_;
  Values values_;
};

}  // namespace engine
