// Where a vibration request goes: the device's vibration motor as the platform reaches it (the
// browser's vibration on the web). The desktop has none.
#pragma once

namespace engine {

class VibrationSink {
 public:
  virtual ~VibrationSink() = default;
  // One vibration of `milliseconds` (1 to Haptics::kLongestMilliseconds).
  virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace engine
