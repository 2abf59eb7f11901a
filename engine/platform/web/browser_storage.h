// Stored settings in the browser's storage (the page's localStorage), kept across reloads: one
// storage entry per key, named "ironsink/<store>/<key>", holding {"int": n} or {"float": x}.
// Storage the page may not use (blocked, as in private modes) gives a store in memory after one
// warning for all the page's stores; a write the browser refuses (its quota) keeps that value and
// every later one in memory after one warning, as the desktop's file store does when its file
// becomes unusable.
#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"

namespace engine {

// `store` names the store ("settings", "preferences"); `log` must outlive it. Never fails.
// The page opens several stores: the warning for blocked storage is given by the first
// (`warn_when_blocked`), so that the player hears of it once.
std::unique_ptr<StoredSettings> OpenBrowserStorage(const std::string& store, Log& log,
                                                   bool warn_when_blocked = true);

}  // namespace engine
