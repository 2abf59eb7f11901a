// An asynchronous asset request: started by Assets, its file read on a worker thread, polled
// from a stepwise routine until done.
#pragma once

#include <future>
#include <optional>
#include <string>

namespace engine {

class AssetRequest {
 public:
  explicit AssetRequest(std::future<std::optional<std::string>> pending)
      : pending_(std::move(pending)) {}

  // True once the read has finished, found or not.
  bool done();
  // The asset's text, or none for a path that names no asset. Only once done.
  const std::optional<std::string>& text();

 private:
  std::future<std::optional<std::string>> pending_;
  std::optional<std::string> result_;
  bool done_ = false;
};

}  // namespace engine
