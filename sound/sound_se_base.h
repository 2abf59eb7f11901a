// Plays short effects picked by name from a list, once each, over one shared audio source made
// on the node in the first-frame handler. Game-specific players derive from it and fill Init
// and Step.
//
// Content: {"type": "SoundSEBase", "se_list": [{"name": "hit", "vol": 0.8, "clip": "sounds/hit"}]}
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/field_codec.h"

namespace engine {
class AudioSource;
}

class SoundSEBase : public engine::Component {
 public:
  struct SeInfo {
    std::string name;
    float vol = 1;
    std::shared_ptr<const engine::AudioClip> clip;
  };

  std::vector<SeInfo> se_list;
  bool enableSe = true;

  virtual void Init() {}
  virtual void Step() {}
  // Plays the named effect once (traced as `se` with its name); a name missing from se_list
  // is logged and ignored.
  virtual void PlaySE(const std::string& se_name);
  // Silences every effect still sounding.
  virtual void StopSE();
  // Forbidding effects also stops those sounding.
  virtual void SetEnableSe(bool enable);

  // The first entry of se_list with exactly this name, or null.
  const SeInfo* FindSeInfo(const std::string& name) const;

  engine::AudioSource* source() const { return seSource; }

  void HandleFirstFrame();
  void HandleFrame() { Step(); }

  template <class T>
  static void DescribeBase(engine::ClassBuilder<T>& c) {
    c.Field("se_list", &SoundSEBase::se_list);
    c.Field("enableSe", &SoundSEBase::enableSe);
    c.Method("PlaySE", &SoundSEBase::PlaySE);
    c.Method("StopSE", &SoundSEBase::StopSE);
  }
  static void Describe(engine::ClassBuilder<SoundSEBase>& c) { DescribeBase(c); }

 protected:
  engine::AudioSource* seSource = nullptr;
};

// {"name": "capture", "vol": 0.8, "clip": "sounds/capture"}; "vol" defaults to 1.
template <>
struct engine::FieldCodec<SoundSEBase::SeInfo> {
  static void Read(const Json& j, SoundSEBase::SeInfo& v, FieldReader& r);
};
