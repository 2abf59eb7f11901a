// Stored settings: integers and floats kept by text key across launches.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class StoredSettings {
 public:
  using Value = std::variant<int, float>;
  // Told of every successful write: "set" with its key and value, "delete" with its key, or
  // "delete_all".
  using WriteListener = std::function<void(const std::string& op, const std::string& key,
                                           const std::optional<Value>& value)>;

  virtual ~StoredSettings() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  // The stored value, or `fallback` when the key is absent. An int key read as a float (or the
  // other way round) converts the stored number.
  virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
  virtual float GetFloat(const std::string& key, float fallback = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  // Several ints stored together: after a failure or a kill in the middle, either every one of
  // them has reached the store or none has. Told to the write listener as one "set" each.
  virtual void SetInts(const std::vector<std::pair<std::string, int>>& values) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Every stored key and its value (a run's recording starts from them).
  virtual std::map<std::string, Value> Entries() const = 0;

  void SetWriteListener(WriteListener listener) { listener_ = std::move(listener); }

 protected:
  void NotifyWrite(const std::string& op, const std::string& key,
                   const std::optional<Value>& value) const {
    if (listener_) listener_(op, key, value);
  }

 private:
  WriteListener listener_;
};

}  // namespace engine
