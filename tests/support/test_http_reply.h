// One scripted answer of the loopback test server.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace test_support {

struct HttpReply {
  enum class Kind {
    kBody,                // status line, headers and the whole body at once
    kStallBeforeHeaders,  // reads the request and never answers
    kStallAfterHeaders,   // sends the headers of a 200 and then nothing
    kDrip,                // sends the body one byte per `drip_interval`
    kRedirect,            // a redirect to `location`, or to the request's own path if empty
    kChunked,             // a chunked 200 body of `chunked_bytes` bytes
  };

  Kind kind = Kind::kBody;
  int status = 200;
  std::string body;
  std::string location;
  std::size_t chunked_bytes = 0;
  std::size_t chunk_size = 16 * 1024;
  std::chrono::milliseconds drip_interval{1000};

  static HttpReply Ok(std::string body);
  static HttpReply Status(int status, std::string body = "");
  static HttpReply StallBeforeHeaders();
  static HttpReply StallAfterHeaders();
  static HttpReply Drip(std::string body,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  static HttpReply RedirectLoop();
  static HttpReply RedirectTo(std::string location, int status = 302);
  static HttpReply Chunked(std::size_t bytes, std::size_t chunk_size = 16 * 1024);
};

}  // namespace test_support
