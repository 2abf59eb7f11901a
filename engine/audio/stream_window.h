// A window of decoded frames over an encoded clip, for one voice: the mixer asks for frames at
// rising positions, and the window decodes ahead in blocks, keeps a little behind for a mix that
// starts again slightly earlier, reads on (dropping frames) for a short jump ahead, and seeks
// only for a jump back or far ahead, such as a loop's return to its start.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/vorbis_reader.h"

namespace engine {

class AudioClip;

class StreamWindow {
 public:
  static constexpr std::size_t kBlock = 4096;      // frames decoded at a time
  static constexpr std::size_t kKeep = 2048;       // frames kept behind the newest block
  static constexpr std::size_t kReadOn = 1 << 16;  // a jump ahead shorter than this reads on

  // Throws AssetError when the clip's bytes cannot be opened.
  explicit StreamWindow(const AudioClip& clip);

  // The frame `index` (interleaved channels), or null past the stream's end or after a decoder
  // fault (the rest of the clip is then silent).
  const float* Frame(std::size_t index);

  std::size_t seeks() const { return seeks_; }

 private:
  bool Fill(std::size_t index);

  VorbisStream stream_;
  std::size_t channels_;
  std::vector<float> frames_;
  std::size_t start_ = 0;  // the first frame held
  std::size_t count_ = 0;  // frames held
  std::size_t seeks_ = 0;
  bool failed_ = false;
};

}  // namespace engine
