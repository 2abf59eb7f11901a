// The text loader: a packaged text asset, or a text downloaded with a web GET request that is
// polled once a frame and tried at most three times, all within one deadline
// (`download_deadline`, 15 s by default, on the wall clock whatever the game's time does). Every
// failed attempt writes the error line "request failed. " followed by the reason; after the
// third, or when the deadline passes (each attempt's own time limits are cut to the time left,
// and a request still running then is cancelled), the state is ERROR and the ready callback is
// not called. The text of each completed read also lands in `text`.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "data/resource_cache.h"
#include "engine/web/web_request_options.h"

class ResourceCacheText : public ResourceCache {
 public:
  // The text of the last completed read ("" when the packaged path named no asset).
  std::string text;
  // Limits of each download attempt; the defaults suit a text fetched during play.
  engine::WebRequestOptions web_request_options;
  // The time a download may take over all its attempts.
  std::chrono::milliseconds download_deadline{15'000};

  template <class T>
  static void DescribeBase(engine::ClassBuilder<T>& c) {
    ResourceCache::DescribeBase(c);
    c.Field("text", &ResourceCacheText::text);
  }
  static void Describe(engine::ClassBuilder<ResourceCacheText>& c) { DescribeBase(c); }

 protected:
  engine::Routine _StartReadFromNetwork() override;
  void AcceptText(const std::optional<std::string>& read) override;
};
