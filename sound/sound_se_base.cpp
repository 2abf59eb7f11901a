/*
 * Plays named effects from se_list on one audio source and reads the list's entries from content.
 * The source is made in the first frame, before Init runs. PlaySE looks the entry up by name, sets
 * the volume and starts the clip.
 */
#include "sound/sound_se_base.h"

#include "engine/audio/audio_source.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void SoundSEBase::HandleFirstFrame() {
  seSource = node().AddComponent<engine::AudioSource>();
  Init();
}

void SoundSEBase::PlaySE(const std::string& se_name) {
  if (!enableSe) return;
  const SeInfo* info = FindSeInfo(se_name);
  if (!info) {
    runtime().log().Info("================ SE NOT FOUND [" + se_name + "]");
    return;
  }
  if (!seSource) return;  // before the first frame there is nothing to play on
  // All effects share this source, so the volume is set before each clip; otherwise the previous
  // effect's value would stay.
  seSource->set_volume(info->vol);
  seSource->PlayOneShot(info->clip);
  runtime().TraceEvent("se", {{"name", se_name}});
}

void SoundSEBase::StopSE() {
  if (seSource && seSource->is_playing()) seSource->Stop();
}

void SoundSEBase::SetEnableSe(bool enable) {
  enableSe = enable;
  if (!enable) StopSE();
}

// The first entry wins when a name is repeated. The pointer leads into se_list, so it must not be
// kept across a change to the list.
const SoundSEBase::SeInfo* SoundSEBase::FindSeInfo(const std::string& name) const {
  for (const SeInfo& info : se_list)
    if (info.name == name) return &info;
  return nullptr;
}

void engine::FieldCodec<SoundSEBase::SeInfo>::Read(const Json& j, SoundSEBase::SeInfo& v,
                                                   FieldReader& r) {
  if (!j.is_object())
    throw FieldValueError(std::string("expected an effect {\"name\", \"vol\", \"clip\"}, found ") +
                          j.type_name());
  // Unknown keys are refused, so a misspelt "volume" raises an error instead of silently leaving
  // vol as it was.
  for (auto& [key, value] : j.items())
    if (key != "name" && key != "vol" && key != "clip")
      throw FieldValueError("unknown effect field \"" + key + "\"");
  if (!j.contains("name")) throw FieldValueError("an effect needs a \"name\"");
  FieldCodec<std::string>::Read(j["name"], v.name, r);
  // vol and clip are optional: a missing one leaves the value that v already holds.
  if (j.contains("vol")) FieldCodec<float>::Read(j["vol"], v.vol, r);
  if (j.contains("clip")) FieldCodec<std::shared_ptr<const AudioClip>>::Read(j["clip"], v.clip, r);
}

IRONSINK_COMPONENT(SoundSEBase);
