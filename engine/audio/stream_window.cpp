/*
 * Serves single frames of a Vorbis stream from a buffer that slides along it. The buffer holds
 * `count_` frames from `start_` on, and its end must match the stream's own position for reading
 * to go on; otherwise Fill seeks.
 */
#include "engine/audio/stream_window.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"

namespace engine {

StreamWindow::StreamWindow(const AudioClip& clip)
    : stream_(clip.VorbisBytes(), clip.name), channels_(static_cast<std::size_t>(clip.channels)) {
  frames_.reserve((kKeep + kBlock) * channels_);
}

const float* StreamWindow::Frame(std::size_t index) {
  if (index < start_ || index >= start_ + count_) {
    if (failed_ || !Fill(index)) return nullptr;
  }
  return frames_.data() + (index - start_) * channels_;
}

bool StreamWindow::Fill(std::size_t index) {
  const std::size_t end = start_ + count_;
  if (index >= stream_.info().frames) return false;
  // With frames 0 to 4095 held, index 5000 reads on, while 69632 (4096 + 65536) or more seeks.
  if (count_ == 0 || index < start_ || index >= end + kReadOn || stream_.position() != end) {
    stream_.Seek(index);
    ++seeks_;
    if (stream_.position() != index) {  // the seek fell back to the start: read on from there
      start_ = stream_.position();
      count_ = 0;
    } else {
      start_ = index;
      count_ = 0;
    }
  }
  // Read on, block by block, keeping kKeep frames behind the newest, until `index` is held.
  while (index >= start_ + count_) {
    std::size_t keep = std::min(count_, kKeep);
    // With 4096 frames held, the last 2048 move to the front and `start_` rises by 2048. The
    // buffer thus stays within the 6144 frames reserved.
    if (keep < count_) {
      std::memmove(frames_.data(), frames_.data() + (count_ - keep) * channels_,
                   keep * channels_ * sizeof(float));
      start_ += count_ - keep;
      count_ = keep;
    }
    frames_.resize((count_ + kBlock) * channels_);
    std::size_t got = stream_.Read(frames_.data() + count_ * channels_, kBlock);
    count_ += got;
    frames_.resize(count_ * channels_);
    if (got == 0) {
      // Only a stop before the stream's end counts as a fault, after which Fill is not tried
      // again.
      failed_ = stream_.position() < stream_.info().frames;
      return false;
    }
  }
  return true;
}

}  // namespace engine
