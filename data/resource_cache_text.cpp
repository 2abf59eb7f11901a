#include "data/resource_cache_text.h"

#include <memory>

#include "engine/loop/runtime.h"
#include "engine/web/web_request.h"

IRONSINK_COMPONENT(ResourceCacheText);

engine::Routine ResourceCacheText::_StartReadFromNetwork() {
  const std::string url = asset_path;
  if (!IsNetworkDownload()) {
    FailRead("request not sent. \"" + url + "\" is not an http or https address");
    co_return;
  }
  constexpr int maxRequestCount = 3;
  int i = 0;
  while (i < maxRequestCount) {
    auto request = std::make_unique<engine::WebRequest>(url, web_request_options);
    while (!request->Done())
      co_await engine::NextFrame{};
    if (request->Succeeded()) {
      CompleteRead(request->Text());
      co_return;
    }
    runtime().log().Error("request failed. " + request->Error());
    request.reset();
    ++i;
  }
  current_state = STATE::ERROR;
}

void ResourceCacheText::AcceptText(const std::optional<std::string>& read) {
  text = read.value_or("");
}
