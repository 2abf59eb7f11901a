/*
 * Downloads a text by polling one request at a time across frames, with all attempts sharing one
 * deadline. A downloaded text goes to CompleteRead and ends the routine even if its content is
 * refused, so only failed requests are retried.
 */
#include "data/resource_cache_text.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/web/web_request.h"

IRONSINK_COMPONENT(ResourceCacheText);

engine::Routine ResourceCacheText::_StartReadFromNetwork() {
  // The routine spans many frames, so a copy keeps every attempt on the same address if asset_path
  // changes meanwhile.
  const std::string url = asset_path;
  if (!IsNetworkDownload()) {
    FailRead("request not sent. \"" + url + "\" is not an http or https address");
    co_return;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + download_deadline;
  auto left = [deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  };
  constexpr int maxRequestCount = 3;
  int i = 0;
  while (i < maxRequestCount && left().count() > 0) {
    engine::WebRequestOptions options = web_request_options;
    // With 4000 ms left, a limit of 10000 ms is cut to 4000, while one of 3000 stays.
    options.total_timeout = std::min(options.total_timeout, left());
    options.connect_timeout = std::min(options.connect_timeout, left());
    auto request = std::make_unique<engine::WebRequest>(url, options);
    while (!request->Done() && left().count() > 0)
      co_await engine::NextFrame{};
    if (!request->Done()) break;  // the deadline passed; the request is cancelled below
    if (request->Succeeded()) {
      CompleteRead(request->Text());
      co_return;
    }
    runtime().log().Error("request failed. " + request->Error());
    request.reset();
    ++i;
  }
  // A count below three means the deadline ended the loop; three failed attempts have each logged
  // their own line.
  if (i < maxRequestCount)
    runtime().log().Error("request failed. \"" + url + "\" gave no text within the download " +
                          "deadline of " + std::to_string(download_deadline.count()) +
                          " ms; try again later or raise download_deadline");
  current_state = STATE::ERROR;
}

void ResourceCacheText::AcceptText(const std::optional<std::string>& read) {
  text = read.value_or("");
}
