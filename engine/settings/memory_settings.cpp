#include "engine/settings/memory_settings.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// A float key read as an int truncates toward zero, saturating at the ends of the int range.
int FloatAsInt(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kTooHigh = 2147483648.0f;  // 2^31, the first float above INT_MAX
  if (value >= kTooHigh) return std::numeric_limits<int>::max();
  if (value < -kTooHigh) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

MemorySettings::MemorySettings(Log& log, Values seed) : log_(&log), values_(std::move(seed)) {}

bool MemorySettings::HasKey(const std::string& key) const {
  return values_.contains(key);
}

int MemorySettings::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int* stored = std::get_if<int>(&it->second)) return *stored;
  return FloatAsInt(std::get<float>(it->second));
}

float MemorySettings::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* stored = std::get_if<float>(&it->second)) return *stored;
  return static_cast<float>(std::get<int>(it->second));
}

void MemorySettings::SetInt(const std::string& key, int value) {
  values_[key] = value;
  NotifyWrite("set", key, Value(value));
}

void MemorySettings::SetInts(const std::vector<std::pair<std::string, int>>& values) {
  for (const auto& [key, value] : values)
    values_[key] = value;
  for (const auto& [key, value] : values)
    NotifyWrite("set", key, Value(value));
}

void MemorySettings::SetFloat(const std::string& key, float value) {
  // A NaN kept here would come back on every read (and across launches in the file store) and
  // poison whatever is computed from it, so it is refused and the old value stays.
  if (std::isnan(value)) {
    log_->Warning("stored settings: \"" + key + "\" was not set: the value is not a number");
    return;
  }
  values_[key] = value;
  NotifyWrite("set", key, Value(value));
}

void MemorySettings::DeleteKey(const std::string& key) {
  values_.erase(key);
  NotifyWrite("delete", key, std::nullopt);
}

void MemorySettings::DeleteAll() {
  values_.clear();
  NotifyWrite("delete_all", "", std::nullopt);
}

}  // namespace engine
