// Limits for one web GET request. The defaults suit a text asset fetched during play.
#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

struct WebRequestOptions {
  // Time allowed to reach the server, including the TLS handshake.
  std::chrono::milliseconds connect_timeout{10'000};
  // Time allowed for the whole request, redirects included.
  std::chrono::milliseconds total_timeout{30'000};
  // The transfer is aborted when it stays below `low_speed_bytes_per_second` for
  // `low_speed_time` (whole seconds; at least one).
  long low_speed_bytes_per_second = 16;
  std::chrono::seconds low_speed_time{10};
  // Largest body accepted, counted as it arrives (chunked bodies included).
  std::size_t max_body_bytes = 8u * 1024u * 1024u;
  // Redirects followed before the request fails; each must stay on http or https.
  long max_redirects = 5;
};

}  // namespace engine
