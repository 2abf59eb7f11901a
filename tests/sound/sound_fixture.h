// A runtime without a window and helpers for the music and effect tests: silent clips of a
// given length and a record of the log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"

namespace sound_test {

// A clip of `seconds` at 100 samples a second.
inline std::shared_ptr<const engine::AudioClip> Tone(double seconds, const std::string& name) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 100), 0.25f);
  return engine::AudioClip::FromWav(engine::WriteWav(samples, 1, 100), name);
}

class SoundFixture : public ::testing::Test {
 protected:
  SoundFixture() : runtime_(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      log_.push_back({level, line});
    });
  }
  // Frames of a quarter second keep every sum of times exact.
  void Frames(int n, float delta = 0.25f) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(delta);
  }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (auto& [level, line] : log_)
      out.push_back(line);
    return out;
  }

  engine::Runtime runtime_;
  std::vector<std::pair<engine::LogLevel, std::string>> log_;
};

}  // namespace sound_test
