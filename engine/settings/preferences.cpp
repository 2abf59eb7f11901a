/*
 * Starts with a store in memory and ignores a null replacement, so store() always has one to
 * return.
 */
#include "engine/settings/preferences.h"

#include "engine/loop/runtime.h"
#include "engine/settings/memory_settings.h"

namespace engine {

Preferences::Preferences(Runtime& runtime)
    : store_(std::make_unique<MemorySettings>(runtime.log())) {}

void Preferences::UseStore(std::unique_ptr<StoredSettings> store) {
  if (store) store_ = std::move(store);
}

}  // namespace engine
