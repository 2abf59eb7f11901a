/*
 * Hands the sink positive vibration requests, cut to the longest length allowed.
 */
#include "engine/platform/haptics.h"

#include <algorithm>

namespace engine {

void Haptics::Vibrate(int milliseconds) {
  if (!sink_ || milliseconds <= 0) return;
  sink_->Vibrate(std::min(milliseconds, kLongestMilliseconds));
}

}  // namespace engine
