// The browser's vibration (navigator.vibrate), as a vibration sink. Pages on devices without a
// motor, or browsers without the call, take the requests and do nothing.
#pragma once

#include <memory>

#include "engine/platform/vibration_sink.h"

namespace engine {

std::unique_ptr<VibrationSink> OpenBrowserVibration();

}  // namespace engine
