// The player's own choices (sound on or off and the like), kept across launches in a store of
// their own. The game's stored settings are wiped at every game start and every won stage;
// these never are.
//
// Reached as runtime().Service<engine::Preferences>(). Until the program gives it a file store
// (UseStore) it keeps the choices in memory, which is what a headless run wants.
#pragma once

#include <memory>

#include "engine/settings/stored_settings.h"

namespace engine {

class Runtime;

class Preferences {
 public:
  static constexpr const char* kFileName = "preferences.db";

  explicit Preferences(Runtime& runtime);

  StoredSettings& store() { return *store_; }
  // Replaces the store (for example with engine::OpenStoredSettings of a file).
  void UseStore(std::unique_ptr<StoredSettings> store);

 private:
  std::unique_ptr<StoredSettings> store_;
};

}  // namespace engine
