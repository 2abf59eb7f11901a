/*
 * Polls a future without blocking and keeps its result, because a std::future gives up its value
 * only once.
 */
#include "engine/assets/asset_request.h"

#include <chrono>

namespace engine {

bool AssetRequest::done() {
  if (done_) return true;
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    result_ = pending_.get();
    done_ = true;
  }
  return done_;
}

const std::optional<std::string>& AssetRequest::text() {
  done();
  return result_;
}

}  // namespace engine
