// Plays clips on its node: one main clip (play, pause, resume, stop, loop, time position) and
// any number of overlapping one-shot plays. The source's volume applies to all of them, so a
// later change of volume reaches the one-shots still sounding.
//
// Content: {"type": "AudioSource", "clip": "sounds/bgm", "loop": true, "volume": 1,
//           "play_on_start": false}
//
// The mixer advances every enabled source by the frame time, after the per-frame handlers.
// A clip started during a frame starts counting with the next frame, so a clip of d seconds
// started at game time T sounds until game time T + d. Headless runs are silent, with the same
// timing and states. A clip whose file is still coming (engine/assets/later_files.h) keeps the
// same timing and states while it is silent, and is heard from its start once its file has
// arrived, if it still sounds then; nothing is logged for its absence. A non-looping main clip
// stops at its end (is_playing becomes false and its time returns to 0); a one-shot is forgotten at
// its end. Disabling the source stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class StreamWindow;

class AudioSource : public Component {
 public:
  // Content fields.
  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool play_on_start_ = false;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Stops the main clip and sets the new one.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void set_volume(float volume);  // clamped to 0..1

  // Plays the main clip from its start (nothing without a clip).
  void Play();
  // Pauses everything sounding on the source; UnPause resumes it where it was.
  void Pause();
  void UnPause();
  // Stops the main clip and every one-shot.
  void Stop();
  // Plays `clip` once, over whatever else sounds, at volume() × `volume_scale`.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume_scale = 1);

  // Something on the source is sounding (not paused).
  bool is_playing() const;
  bool is_paused() const { return paused_; }
  // Seconds into the main clip.
  float time() const { return static_cast<float>(main_.position); }
  void set_time(float seconds);
  std::size_t one_shot_count() const { return shots_.size(); }

  // Moves every sounding clip on by `seconds`. `frame` is the game frame doing so: clips
  // started in that same frame wait for the next one (-1: no such wait).
  void Advance(double seconds, std::int64_t frame = -1);
  // Adds this source's next `frames` sample frames, from the current positions and at
  // `rate`, into `out` (interleaved, `channels` a frame). Does not move the positions.
  void MixInto(float* out, int frames, int channels, int rate) const;

  void HandleCreate();
  void HandleEnable();
  void HandleDisable();
  static void Describe(ClassBuilder<AudioSource>& c);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // seconds
    float scale = 1;
    bool sounding = false;
    std::int64_t started_frame = -1;
    // An encoded clip's decoder, made when the voice is first mixed (a silent run makes none).
    mutable std::shared_ptr<StreamWindow> window;
    mutable bool window_failed = false;
    // Mixed while the clip's file was still coming: heard from its start once it has arrived,
    // `from` seconds behind `position`. Only the mix reads these, never the timing.
    mutable bool waited = false;
    mutable double from = 0;
  };

  std::int64_t CurrentFrame() const;
  static bool AdvanceVoice(Voice& v, double seconds, bool loop, std::int64_t frame);
  // Seconds into the clip that the mix sounds of `v`.
  static double HeardPosition(const Voice& v, bool loop);
  void MixVoice(const Voice& v, bool loop, float* out, int frames, int channels, int rate) const;

  Voice main_;
  std::vector<Voice> shots_;
  bool paused_ = false;
  bool registered_ = false;
};

}  // namespace engine
