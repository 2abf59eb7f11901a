// WebRequest in the browser build: the browser's fetch, with no thread. The transfer runs in the
// page's own event loop between frames and is polled from the game loop. The same rules as the
// desktop's: only http and https (checked here before any transfer; the browser follows only
// http and https redirects), a status in 200-299, the connect and total time limits, the
// low-speed limit and the size cap counted as the body arrives. The browser does not tell how
// many redirects it followed (it stops at 20), so `max_redirects` is not applied; a host that
// does not resolve, a refused connection and a refused cross-origin answer all reach the page
// as one network error, reported as a connect failure.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/web/web_request.h"

namespace engine {
namespace {

// Failure codes shared with the page's side: 0 running, 1 succeeded, others below.
enum FetchState : int {
  kRunning = 0,
  kSucceeded = 1,
  kBadUrlState = 2,
  kConnectState = 3,
  kTimedOutState = 4,
  kTooSlowState = 5,
  kTooLargeState = 6,
  kStatusState = 7,
  kOtherState = 8,
};

// JavaScript, kept as written.
// clang-format off
// Starts a GET; returns its id in the page's table of transfers.
EM_JS(int, ironsink_fetch_start,
      (const char* url_c, double connect_ms, double total_ms, double max_bytes, double slow_bps,
       double slow_s), {
  const table = Module.ironsinkFetches || (Module.ironsinkFetches = {next: 1, live: {}});
  const id = table.next++;
  const t = {state: 0, status: 0, body: null, error: "", timers: []};
  table.live[id] = t;
  const end = (state, error) => {
    if (t.state !== 0) return;
    t.state = state;
    t.error = error;
    t.timers.forEach(clearTimeout);
    if (state !== 1) t.controller.abort();
  };
  let url;
  try {
    url = new URL(UTF8ToString(url_c));
  } catch (e) {
    t.state = 2;
    t.error = "malformed URL: " + e.message;
    return id;
  }
  t.controller = new AbortController();
  t.timers.push(setTimeout(() => end(4, "timeout: no answer from the server within " +
                                        connect_ms + " ms"), connect_ms));
  t.timers.push(setTimeout(() => end(4, "timeout: the request took longer than " + total_ms +
                                        " ms"), total_ms));
  const options = {signal: t.controller.signal, redirect: "follow", cache: "no-store",
                   credentials: "omit"};
  fetch(url, options).then(async (response) => {
    if (t.state !== 0) return;
    clearTimeout(t.timers[0]);
    t.status = response.status;
    const reader = response.body.getReader();
    let parts = [], size = 0, window_bytes = 0;
    t.timers.push(setInterval(() => {
      if (window_bytes < slow_bps * slow_s)
        end(5, "too slow: below " + slow_bps + " bytes a second for " + slow_s + " s");
      window_bytes = 0;
    }, slow_s * 1000));
    for (;;) {
      const {done, value} = await reader.read();
      if (t.state !== 0) return;
      if (done) break;
      size += value.length;
      window_bytes += value.length;
      if (size > max_bytes) {
        end(6, "body over the size cap of " + max_bytes + " bytes");
        return;
      }
      parts.push(value);
    }
    t.timers.forEach(clearInterval);
    if (response.status < 200 || response.status > 299) {
      end(7, "HTTP status " + response.status);
      return;
    }
    const body = new Uint8Array(size);
    let at = 0;
    parts.forEach((p) => { body.set(p, at); at += p.length; });
    t.body = body;
    end(1, "");
  }).catch((e) => {
    if (t.state !== 0) return;
    if (e && e.name === "TypeError")
      end(3, "connect failure: the browser could not reach the server or was refused its " +
             "answer (" + e.message + ")");
    else
      end(8, "transfer failed: " + (e && e.message ? e.message : String(e)));
  });
  return id;
});

EM_JS(int, ironsink_fetch_state, (int id), { return Module.ironsinkFetches.live[id].state; });
EM_JS(int, ironsink_fetch_status, (int id), { return Module.ironsinkFetches.live[id].status; });
EM_JS(int, ironsink_fetch_body_size, (int id), {
  const b = Module.ironsinkFetches.live[id].body;
  return b ? b.length : 0;
});
EM_JS(void, ironsink_fetch_copy_body, (int id, char* out),
      { HEAPU8.set(Module.ironsinkFetches.live[id].body, out); });
EM_JS(char*, ironsink_fetch_error, (int id), {
  const text = Module.ironsinkFetches.live[id].error;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// Aborts a running transfer and forgets it.
EM_JS(void, ironsink_fetch_end, (int id), {
  const t = Module.ironsinkFetches.live[id];
  if (!t) return;
  if (t.state === 0) {
    t.state = 8;
    t.timers.forEach(clearTimeout);
    if (t.controller) t.controller.abort();
  }
  delete Module.ironsinkFetches.live[id];
});
// clang-format on

// The desktop's rule, without any transfer: an explicit http or https scheme.
std::optional<std::string> SchemeProblem(const std::string& url) {
  const auto end = url.find("://");
  if (end == std::string::npos || end == 0)
    return "scheme refused: the URL names no scheme (only http and https are allowed)";
  std::string scheme = url.substr(0, end);
  const bool well_formed = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                           std::all_of(scheme.begin(), scheme.end(), [](char c) {
                             const auto u = static_cast<unsigned char>(c);
                             return std::isalnum(u) || c == '+' || c == '-' || c == '.';
                           });
  if (!well_formed)
    return "scheme refused: the URL does not begin with a valid scheme (only http and https are "
           "allowed)";
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  if (scheme == "http" || scheme == "https") return std::nullopt;
  return "scheme refused: \"" + scheme + "\" (only http and https are allowed)";
}

WebRequestFailure FailureOf(int state) {
  switch (state) {
    case kBadUrlState:
      return WebRequestFailure::kBadUrl;
    case kConnectState:
      return WebRequestFailure::kConnectFailed;
    case kTimedOutState:
      return WebRequestFailure::kTimedOut;
    case kTooSlowState:
      return WebRequestFailure::kTooSlow;
    case kTooLargeState:
      return WebRequestFailure::kBodyTooLarge;
    case kStatusState:
      return WebRequestFailure::kHttpStatus;
    default:
      return WebRequestFailure::kOther;
  }
}

}  // namespace

struct WebRequest::Impl {
  std::string url;
  int id = 0;  // 0: no transfer (refused before one started)
  bool done = false;
  long status = 0;
  std::string text;
  std::string error;
  WebRequestFailure failure = WebRequestFailure::kNone;

  // Takes the transfer's outcome once it has one.
  void Update() {
    if (done || id == 0) return;
    const int state = ironsink_fetch_state(id);
    if (state == kRunning) return;
    done = true;
    status = ironsink_fetch_status(id);
    if (state == kSucceeded) {
      text.resize(static_cast<std::size_t>(ironsink_fetch_body_size(id)));
      if (!text.empty()) ironsink_fetch_copy_body(id, text.data());
    } else {
      char* message = ironsink_fetch_error(id);
      error = message;
      std::free(message);
      failure = FailureOf(state);
    }
    ironsink_fetch_end(id);
    id = 0;
  }
};

WebRequest::WebRequest(std::string url, WebRequestOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->url = std::move(url);
  if (auto problem = SchemeProblem(impl_->url)) {
    impl_->done = true;
    impl_->failure = WebRequestFailure::kSchemeRefused;
    impl_->error = *problem;
    return;
  }
  impl_->id = ironsink_fetch_start(
      impl_->url.c_str(), static_cast<double>(options.connect_timeout.count()),
      static_cast<double>(options.total_timeout.count()),
      static_cast<double>(options.max_body_bytes),
      static_cast<double>(options.low_speed_bytes_per_second),
      static_cast<double>(std::max<long long>(1, options.low_speed_time.count())));
}

WebRequest::~WebRequest() {
  if (impl_->id != 0) ironsink_fetch_end(impl_->id);
}

const std::string& WebRequest::Url() const {
  return impl_->url;
}
bool WebRequest::Done() const {
  impl_->Update();
  return impl_->done;
}
bool WebRequest::Wait(std::chrono::milliseconds) const {
  // The page cannot block: the transfer moves on only between frames.
  return Done();
}
bool WebRequest::Succeeded() const {
  return Done() && impl_->failure == WebRequestFailure::kNone;
}
long WebRequest::Status() const {
  Done();
  return impl_->status;
}
const std::string& WebRequest::Text() const {
  static const std::string kEmpty;
  return Succeeded() ? impl_->text : kEmpty;
}
const std::string& WebRequest::Error() const {
  Done();
  return impl_->error;
}
WebRequestFailure WebRequest::Failure() const {
  Done();
  return impl_->failure;
}

}  // namespace engine
