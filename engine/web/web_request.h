// One web GET request. It runs on its own worker thread from construction on and is polled from
// the main thread each frame; destroying a request that is still running cancels it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/web/web_request_options.h"

namespace engine {

// Why a finished request failed.
enum class WebRequestFailure {
  kNone,              // succeeded, or not finished yet
  kSchemeRefused,     // the URL or a redirect uses a scheme other than http or https
  kBadUrl,            // the URL could not be parsed
  kHostNotFound,      // the host name did not resolve
  kConnectFailed,     // the server could not be reached
  kTimedOut,          // the connect or total time limit ran out
  kTooSlow,           // the transfer stayed below the low-speed limit
  kTooManyRedirects,  // more redirects than allowed
  kBodyTooLarge,      // the body passed the size cap
  kHttpStatus,        // the server answered with a status outside 200-299
  kTls,               // the TLS handshake or the peer's certificate was rejected
  kCancelled,         // the request was destroyed while running
  kOther,             // any other transfer error
};

const char* WebRequestFailureName(WebRequestFailure failure);

class WebRequest {
 public:
  // Starts the GET at once. A URL whose scheme is not http or https is refused here, without
  // any transfer: the request is done and failed as soon as the constructor returns.
  explicit WebRequest(std::string url, WebRequestOptions options = {});
  // Cancels a running transfer and waits for the worker, which stops promptly.
  ~WebRequest();

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Url() const;

  // True once the request has finished, successfully or not. The results below are empty
  // (0, "", kNone) until then.
  bool Done() const;
  // Blocks until the request is done or `limit` has passed; returns Done().
  bool Wait(std::chrono::milliseconds limit) const;

  // Done, with a status in 200-299 and the whole body received.
  bool Succeeded() const;
  // The HTTP status of the last response received, 0 if none.
  long Status() const;
  // The body of a successful request; empty when the request failed.
  const std::string& Text() const;
  // What went wrong, in a sentence fit for the log; empty on success.
  const std::string& Error() const;
  WebRequestFailure Failure() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
