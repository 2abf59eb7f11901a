// The failures' names, the same in the desktop and the browser builds.
#include "engine/web/web_request.h"

namespace engine {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a failure added without a name. The strings are literals, so callers may keep the pointer.
const char* WebRequestFailureName(WebRequestFailure failure) {
  switch (failure) {
    case WebRequestFailure::kNone:
      return "none";
    case WebRequestFailure::kSchemeRefused:
      return "scheme refused";
    case WebRequestFailure::kBadUrl:
      return "bad URL";
    case WebRequestFailure::kHostNotFound:
      return "host not found";
    case WebRequestFailure::kConnectFailed:
      return "connect failed";
    case WebRequestFailure::kTimedOut:
      return "timed out";
    case WebRequestFailure::kTooSlow:
      return "too slow";
    case WebRequestFailure::kTooManyRedirects:
      return "too many redirects";
    case WebRequestFailure::kBodyTooLarge:
      return "body too large";
    case WebRequestFailure::kHttpStatus:
      return "HTTP status";
    case WebRequestFailure::kTls:
      return "TLS";
    case WebRequestFailure::kCancelled:
      return "cancelled";
    case WebRequestFailure::kOther:
      return "other";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast; the caller still
  // gets printable text, not null.
  return "other";
}

}  // namespace engine
