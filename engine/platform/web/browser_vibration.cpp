#include "engine/platform/web/browser_vibration.h"

#include <emscripten/emscripten.h>

namespace engine {
namespace {

// JavaScript, kept as written.
// clang-format off
// Asks the browser for one vibration. Nothing before the player's first tap on the page (the
// browser would refuse the call and say so on the console: the autoplay bot captures before
// anyone touches), and nothing on a page without the call.
EM_JS(void, ironsink_vibrate, (int milliseconds), {
  try {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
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
