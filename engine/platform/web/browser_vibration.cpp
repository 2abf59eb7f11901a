#include "engine/platform/web/browser_vibration.h"

#include <emscripten/emscripten.h>

namespace engine {
namespace {

// JavaScript, kept as written.
// clang-format off
// Asks the browser for one vibration; a page without the call, or one the browser refuses
// (no user gesture yet), does nothing.
EM_JS(void, ironsink_vibrate, (int milliseconds), {
  try {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function")
      navigator.vibrate(milliseconds);
  } catch (e) {
  }
});
// clang-format on

class BrowserVibration : public VibrationSink {
 public:
  void Vibrate(int milliseconds) override { ironsink_vibrate(milliseconds); }
};

}  // namespace

std::unique_ptr<VibrationSink> OpenBrowserVibration() {
  return std::make_unique<BrowserVibration>();
}

}  // namespace engine
