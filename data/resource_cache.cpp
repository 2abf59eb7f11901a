/*
 * Takes a read from its path to its result. BeginRead chooses the packaged, network or refused
 * route, a routine waits for the text across frames, and CompleteRead or FailRead settles
 * current_state. Subclasses join in through AcceptText, which runs before the asset or the READY
 * state changes.
 */
#include "data/resource_cache.h"

#include <exception>
#include <string_view>

#include "data/network_path.h"
#include "engine/assets/assets.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "util/json_read.h"

IRONSINK_COMPONENT(ResourceCache);

namespace {

// "scheme://" at the start: a web address of some scheme, never a packaged asset path.
bool HasAddressScheme(std::string_view path) {
  auto colon = path.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  for (char ch : path.substr(0, colon)) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '+' || ch == '-' || ch == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

const std::function<void()>& ResourceCache::DoNothing() {
  static const std::function<void()> nothing = [] {};
  return nothing;
}

bool ResourceCache::IsNetworkDownload() const {
  // The member hides the free function of the same name, so the leading :: is needed to reach it.
  return ::IsNetworkDownload(asset_path);
}

BlockDataList ResourceCache::StartRead() {
  current_state = STATE::READING;
  auto text = runtime().assets().ReadText("output");
  if (!text) throw engine::AssetError("no text asset \"output\" in the assets");
  return BlockDataList::FromJsonText(*text);
}

void ResourceCache::BeginRead() {
  // A routine left running would complete later and overwrite the result of the new read.
  StopAllRoutines();
  // This comes before the branches because a refused address sets ERROR within this same call.
  current_state = STATE::READING;
  if (IsNetworkDownload()) {
    StartRoutine(_StartReadFromNetwork());
  } else if (HasAddressScheme(asset_path)) {
    FailRead("request not sent. \"" + asset_path + "\" is not an http or https address");
  } else {
    StartRoutine(_StartRead());
  }
}

engine::Routine ResourceCache::_StartRead() {
  std::shared_ptr<engine::AssetRequest> request;
  try {
    request = runtime().assets().RequestText(asset_path);
  } catch (const engine::AssetError& e) {
    request = nullptr;
    FailRead(std::string("asset read refused. ") + e.what());
  }
  // After a refusal FailRead has already set ERROR, so there is nothing left to complete.
  if (!request) co_return;
  // A request that is already done skips the wait and completes without losing a frame.
  while (!request->done())
    co_await engine::NextFrame{};
  CompleteRead(request->text());
}

engine::Routine ResourceCache::_StartReadFromNetwork() {
  co_await engine::NextFrame{};
}

void ResourceCache::AcceptText(const std::optional<std::string>&) {}

void ResourceCache::CompleteRead(const std::optional<std::string>& text) {
  try {
    AcceptText(text);
  } catch (const DataFormatError& e) {
    FailRead("\"" + asset_path + "\" could not be read. " + e.what());
    return;
  } catch (const std::exception& e) {
    // Not a refusal the content documents, but the read still ends: never READING for ever.
    FailRead("\"" + asset_path + "\" could not be read (an unexpected fault). " + e.what());
    return;
  }
  // A missing text gives a null asset but still counts as READY. The callback comes last so that
  // it sees the new asset and state.
  asset = text ? std::make_shared<const TextAsset>(*text) : nullptr;
  current_state = STATE::READY;
  if (callback_ready) callback_ready();
}

void ResourceCache::FailRead(const std::string& log_line) {
  runtime().log().Error(log_line);
  current_state = STATE::ERROR;
}

std::shared_ptr<const TextAsset> ResourceCache::GetAsset(const std::string&) const {
  return asset;
}
