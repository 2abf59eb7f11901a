/*
 * Runs one HTTP GET on a worker thread with a libcurl opened at run time, and publishes a single
 * result that other threads can poll or wait for. The constructor checks the scheme, gets the
 * shared libcurl table, creates the multi handle and starts Run. Run drives the transfer, Classify
 * turns libcurl's code and the HTTP status into an Outcome, and Finish stores it and sets `done`.
 * Failures on the way, including those before the thread exists, end in the same Finish, so
 * callers handle them in one place. The destructor cancels, wakes and joins the worker before it
 * frees the multi handle.
 */
#include "engine/web/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

// libcurl's entry points: the library is opened, and set up for the process, by the first
// request, so that a run that downloads nothing never loads it.
#define IRONSINK_CURL_FUNCTIONS(X) \
  X(global_init)                   \
  X(easy_init)                     \
  X(easy_cleanup)                  \
  X(easy_getinfo)                  \
  X(easy_setopt)                   \
  X(easy_strerror)                 \
  X(multi_init)                    \
  X(multi_cleanup)                 \
  X(multi_add_handle)              \
  X(multi_remove_handle)           \
  X(multi_perform)                 \
  X(multi_poll)                    \
  X(multi_wakeup)                  \
  X(multi_info_read)               \
  X(multi_strerror)

// A table with one pointer per listed entry point. decltype takes the signature from curl's header
// without calling the function, so the names need no link against the library.
struct CurlFunctions {
#define IRONSINK_CURL_FIELD(name) decltype(&::curl_##name) name = nullptr;
  IRONSINK_CURL_FUNCTIONS(IRONSINK_CURL_FIELD)
#undef IRONSINK_CURL_FIELD
};

// Opens the library and fills the table; an empty `error` after construction means it can be used.
// The pointers lead into `library`, so the two must live together.
struct LoadedCurl {
  SharedLibrary library{"libcurl.so.4", "downloads", "libcurl4"};
  CurlFunctions functions;
  std::string error;

  LoadedCurl() {
    error = library.error();
    if (!library.loaded()) return;
// Pastes the prefix on, so global_init looks up "curl_global_init". The return leaves the
// constructor at the first symbol not found, which keeps global_init from being called on a partly
// filled table.
#define IRONSINK_CURL_RESOLVE(name)                                                           \
  functions.name = reinterpret_cast<decltype(functions.name)>(library.Symbol("curl_" #name)); \
  if (!functions.name) {                                                                      \
    error = library.error();                                                                  \
    return;                                                                                   \
  }
    IRONSINK_CURL_FUNCTIONS(IRONSINK_CURL_RESOLVE)
#undef IRONSINK_CURL_RESOLVE
    if (functions.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      error = std::string(library.file()) + " (needed for downloads) did not initialise";
  }
};

// The process's one copy of libcurl, set up; null when it cannot be used (`error` says why).
const CurlFunctions* LoadCurl(std::string& error) {
  // Built by the first caller, with other threads waiting until it is ready. A failed load is kept
  // too: later requests get the same error and no new attempt.
  static const LoadedCurl loaded;
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

struct Outcome {
  bool succeeded = false;
  long status = 0;
  std::string text;
  std::string error;
  WebRequestFailure failure = WebRequestFailure::kNone;
};

// `succeeded` and `text` keep their defaults, so a failed request carries no body even if part of
// one had arrived.
Outcome Failed(WebRequestFailure failure, std::string error, long status = 0) {
  Outcome outcome;
  outcome.failure = failure;
  outcome.error = std::move(error);
  outcome.status = status;
  return outcome;
}

// Refuses anything but an explicit http or https URL before libcurl sees it (libcurl would
// otherwise guess a scheme for a bare host name).
std::optional<Outcome> RefuseScheme(const std::string& url) {
  const auto end = url.find("://");
  // "example.com/a" has no separator and "://a" has nothing before it. Refusing the empty scheme
  // here also makes scheme[0] below a real character.
  if (end == std::string::npos || end == 0) {
    return Failed(WebRequestFailure::kSchemeRefused,
                  "scheme refused: the URL names no scheme (only http and https are allowed)");
  }
  std::string scheme = url.substr(0, end);
  const bool well_formed = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                           std::all_of(scheme.begin(), scheme.end(), [](char c) {
                             const auto u = static_cast<unsigned char>(c);
                             return std::isalnum(u) || c == '+' || c == '-' || c == '.';
                           });
  if (!well_formed) {
    return Failed(WebRequestFailure::kSchemeRefused,
                  "scheme refused: the URL does not begin with a valid scheme (only http and "
                  "https are allowed)");
  }
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  if (scheme == "http" || scheme == "https") return std::nullopt;
  return Failed(WebRequestFailure::kSchemeRefused,
                "scheme refused: \"" + scheme + "\" (only http and https are allowed)");
}

// What the worker's libcurl callbacks share with it.
struct Transfer {
  std::string body;
  std::size_t max_body_bytes = 0;
  // Tells Classify that the write error came from the cap, since libcurl's own code for it does
  // not say why.
  bool over_cap = false;
  const std::atomic<bool>* cancel = nullptr;
};

// libcurl calls this for each piece of the body; a return value other than the byte count aborts
// the transfer. With a cap of 10 and 8 bytes held, a piece of 2 is taken and a piece of 3 is
// refused whole.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // body.size() never exceeds the cap, so the subtraction cannot wrap.
  if (bytes > transfer->max_body_bytes - transfer->body.size()) {
    transfer->over_cap = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Classify reports as
// kCancelled. Relaxed order is enough because the flag announces no other data.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(user);
  return transfer->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// Prefers libcurl's specific message. Run zeroes the buffer beforehand, so an empty one means
// nothing was written and the general text for the code is used.
std::string Detail(const CurlFunctions& curl, CURLcode code, const char* error_buffer) {
  if (error_buffer[0] != '\0') return error_buffer;
  return curl.easy_strerror(code);
}

Outcome Classify(const CurlFunctions& curl, CURLcode code, const char* error_buffer,
                 const Transfer& transfer, long status, const WebRequestOptions& options) {
  // Must come before the switch: a stop by WriteBody arrives as a write error and would otherwise
  // end in the default case as kOther. CURLE_FILESIZE_EXCEEDED is the same cap hit through the
  // declared length.
  if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
    return Failed(WebRequestFailure::kBodyTooLarge,
                  "body over the size cap of " + std::to_string(options.max_body_bytes) + " bytes",
                  status);
  }
  switch (code) {
    // Leaves the switch, not the function: the HTTP status still has to be judged below.
    case CURLE_OK:
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Failed(WebRequestFailure::kSchemeRefused,
                    "scheme refused (only http and https are allowed, redirects included): " +
                        Detail(curl, code, error_buffer),
                    status);
    case CURLE_URL_MALFORMAT:
      return Failed(WebRequestFailure::kBadUrl,
                    "malformed URL: " + Detail(curl, code, error_buffer));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Failed(WebRequestFailure::kHostNotFound,
                    "host not found: " + Detail(curl, code, error_buffer));
    case CURLE_COULDNT_CONNECT:
      return Failed(WebRequestFailure::kConnectFailed,
                    "connect failure: " + Detail(curl, code, error_buffer));
    case CURLE_OPERATION_TIMEDOUT:
      // libcurl reports the low-speed abort with the same code; its message tells them apart.
      if (std::string_view(error_buffer).starts_with("Operation too slow")) {
        return Failed(WebRequestFailure::kTooSlow,
                      "transfer too slow: under " +
                          std::to_string(options.low_speed_bytes_per_second) + " bytes/s for " +
                          std::to_string(options.low_speed_time.count()) + " s",
                      status);
      }
      return Failed(WebRequestFailure::kTimedOut, "timeout: " + Detail(curl, code, error_buffer),
                    status);
    case CURLE_TOO_MANY_REDIRECTS:
      return Failed(WebRequestFailure::kTooManyRedirects,
                    "too many redirects (more than " + std::to_string(options.max_redirects) + ")",
                    status);
    case CURLE_ABORTED_BY_CALLBACK:
      return Failed(WebRequestFailure::kCancelled, "cancelled", status);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return Failed(WebRequestFailure::kTls, "TLS failure: " + Detail(curl, code, error_buffer),
                    status);
    default:
      return Failed(WebRequestFailure::kOther,
                    std::string("transfer failed: ") + curl.easy_strerror(code) + ": " +
                        Detail(curl, code, error_buffer),
                    status);
  }
  // libcurl counts any answer as a completed transfer; only a 2xx status is a success.
  if (status < 200 || status > 299) {
    // A 404 page, for example, gives kHttpStatus with status 404, and its body is dropped.
    return Failed(WebRequestFailure::kHttpStatus, "HTTP status " + std::to_string(status), status);
  }
  Outcome outcome;
  outcome.succeeded = true;
  outcome.status = status;
  outcome.text = transfer.body;
  return outcome;
}

// Never returns less than 1, because libcurl reads 0 as its default connect timeout or as no total
// limit. A limit of 0 or -5 ms thus becomes 1 ms.
long Milliseconds(std::chrono::milliseconds value) {
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, value.count()));
}

}  // namespace

// State shared by the owner and the worker. The constructor fills the url, options and curl fields
// before the thread starts, and they stay unchanged while it runs; `cancel` goes from owner to
// worker, `outcome` and `done` come back.
struct WebRequest::Impl {
  std::string url;
  WebRequestOptions options;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  mutable std::mutex mutex;
  mutable std::condition_variable finished;
  Outcome outcome;          // written once, before `done` is set
  const Outcome pending{};  // what the accessors show until then
  const CurlFunctions* curl_functions = nullptr;
  // Owned here and not by Run, so that the destructor can still wake it at any point of the
  // worker's life.
  CURLM* multi = nullptr;
  std::thread worker;

  // Sets `done` under the mutex so that Wait cannot test it, miss the notification and then sleep
  // out its limit. The release store makes the finished `outcome` visible to readers that take no
  // lock.
  void Finish(Outcome result) {
    {
      std::lock_guard lock(mutex);
      outcome = std::move(result);
      done.store(true, std::memory_order_release);
    }
    finished.notify_all();
  }

  // The acquire load pairs with the store in Finish, so `outcome` is not touched while it is being
  // written. A reference obtained before the end belongs to `pending` and stays empty; callers
  // must ask again once done.
  const Outcome& Current() const {
    return done.load(std::memory_order_acquire) ? outcome : pending;
  }

  // The worker's body. Its exits each call Finish once, after the easy handle is gone, and
  // `error_buffer` and `transfer` are locals that libcurl points to until then.
  void Run() {
    const CurlFunctions& curl = *curl_functions;
    CURL* easy = curl.easy_init();
    if (easy == nullptr) {
      Finish(Failed(WebRequestFailure::kOther, "transfer failed: could not create a transfer"));
      return;
    }
    char error_buffer[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.max_body_bytes = options.max_body_bytes;
    transfer.cancel = &cancel;

    // easy_setopt is variadic, so nothing converts its arguments: number options must be passed as
    // long, hence 1L and the casts, and the size cap as curl_off_t.
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // not just this thread.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
    // RefuseScheme sees the first URL only; the redirect list holds later hops to the same two
    // schemes.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // libcurl takes -1 as unlimited, so negative values become 0, which refuses the first
    // redirect.
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, std::max(0L, options.max_redirects));
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name, in addition to the chain check above.
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connect_timeout));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.total_timeout));
    // A limit of 0 or less switches the low-speed check off. The time is kept at 1 or more, as 0
    // there would switch it off as well.
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT,
                     std::max(0L, options.low_speed_bytes_per_second));
    curl.easy_setopt(
        easy, CURLOPT_LOW_SPEED_TIME,
        static_cast<long>(std::max<std::chrono::seconds::rep>(1, options.low_speed_time.count())));
    // Refuses a declared length over the cap before any of the body arrives; a chunked body
    // is stopped by WriteBody instead.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.max_body_bytes));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls CheckCancel only when progress reporting is on.
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "IronSink");

    CURLcode code = CURLE_OK;
    if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
      curl.easy_cleanup(easy);
      Finish(Failed(WebRequestFailure::kOther, "transfer failed: could not start the transfer"));
      return;
    }
    bool complete = false;
    // Each round moves the transfer on, collects its result, looks for a cancel and then sleeps
    // until there is socket activity, a wakeup or one second has passed.
    while (!complete) {
      int running = 0;
      CURLMcode multi_code = curl.multi_perform(multi, &running);
      int left = 0;
      // The transfer's result is delivered through this queue; multi_perform's own return value
      // only tells whether the multi handle works.
      while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
          code = message->data.result;
          complete = true;
        }
      }
      // Comes before the cancel test, so a transfer that has already ended keeps its real result.
      if (complete) break;
      if (cancel.load(std::memory_order_relaxed)) {
        // The code CheckCancel would have caused, so both ways of cancelling are reported alike.
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      // Woken at once by the destructor through curl_multi_wakeup.
      if (multi_code == CURLM_OK) multi_code = curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
      if (multi_code != CURLM_OK) {
        // Classify has no case of its own for this code, so it becomes kOther, with the text
        // copied into the buffer as its detail.
        code = CURLE_RECV_ERROR;
        std::snprintf(error_buffer, sizeof(error_buffer), "%s", curl.multi_strerror(multi_code));
        break;
      }
    }
    long status = 0;
    // Must be read before the cleanup frees the handle; it stays 0 if no response came.
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl requires an easy handle to leave its multi handle before it is cleaned up.
    curl.multi_remove_handle(multi, easy);
    curl.easy_cleanup(easy);
    Finish(Classify(curl, code, error_buffer, transfer, status, options));
  }
};

// Transfer setup problems are stored as outcomes instead of thrown, so each early return leaves a
// request that is already done and has no worker.
WebRequest::WebRequest(std::string url, WebRequestOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->url = std::move(url);
  impl_->options = options;
  if (auto refused = RefuseScheme(impl_->url)) {
    impl_->Finish(std::move(*refused));
    return;
  }
  std::string unavailable;
  impl_->curl_functions = LoadCurl(unavailable);
  if (!impl_->curl_functions) {
    impl_->Finish(Failed(WebRequestFailure::kOther, "transfer failed: " + unavailable));
    return;
  }
  impl_->multi = impl_->curl_functions->multi_init();
  if (impl_->multi == nullptr) {
    impl_->Finish(
        Failed(WebRequestFailure::kOther, "transfer failed: could not create a transfer"));
    return;
  }
  try {
    // Captures the Impl and not the WebRequest; the destructor's join keeps it alive for as long
    // as Run uses it.
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
  } catch (const std::system_error& error) {
    impl_->Finish(
        Failed(WebRequestFailure::kOther,
               std::string("transfer failed: could not start a thread: ") + error.what()));
  }
}

// The order matters. The flag is set before the wakeup so that the woken worker finds it; a wakeup
// sent before the worker polls makes its next poll return at once. The multi handle is freed after
// the join, because Run uses it until the end. Requests that failed early skip the steps they have
// no handle or thread for.
WebRequest::~WebRequest() {
  impl_->cancel.store(true, std::memory_order_relaxed);
  if (impl_->multi != nullptr) impl_->curl_functions->multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  if (impl_->multi != nullptr) impl_->curl_functions->multi_cleanup(impl_->multi);
}

const std::string& WebRequest::Url() const {
  return impl_->url;
}

// Once this returns true, the accessors below read the final outcome on the same thread.
bool WebRequest::Done() const {
  return impl_->done.load(std::memory_order_acquire);
}

// The predicate covers spurious wakeups and a request that finished earlier, which returns at
// once. A limit of zero amounts to a plain check.
bool WebRequest::Wait(std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->finished.wait_for(lock, limit,
                                  [this] { return impl_->done.load(std::memory_order_acquire); });
}

// Like the other result accessors, reads through Current() and so does not block on a running
// request.
bool WebRequest::Succeeded() const {
  return impl_->Current().succeeded;
}
long WebRequest::Status() const {
  return impl_->Current().status;
}
const std::string& WebRequest::Text() const {
  return impl_->Current().text;
}
const std::string& WebRequest::Error() const {
  return impl_->Current().error;
}
WebRequestFailure WebRequest::Failure() const {
  return impl_->Current().failure;
}

}  // namespace engine
