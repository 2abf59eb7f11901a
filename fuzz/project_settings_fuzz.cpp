// The project settings file: the only refusal is a runtime_error naming the file; what loads,
// loads again the same, with usable times and symmetric layer collisions.
#include <cmath>
#include <stdexcept>

#include "engine/core/project_settings.h"
#include "fuzz/fuzz_check.h"

namespace {

// Feeds the settings into a fingerprint so that two loads can be compared as one string. A setting
// not added here is not covered by the comparison at the end of the target.
std::string Print(const engine::ProjectSettings& s) {
  fuzz::Fingerprint f;
  for (int i = 0; i < engine::ProjectSettings::kLayerCount; ++i) {
    std::string row = s.LayerName(i) + ":";
    // One digit per layer follows the name and colon, so a layer that collides only with layer 0
    // has a row whose digits start "10".
    for (int k = 0; k < engine::ProjectSettings::kLayerCount; ++k)
      row += s.LayersCollide(i, k) ? '1' : '0';
    f.AddRaw(row);
  }
  f.AddRaw(std::to_string(s.fixed_delta) + "/" + std::to_string(s.target_frame_rate) + "/" +
           s.default_scene);
  return f.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  engine::ProjectSettings settings;
  try {
    settings = engine::ProjectSettings::Parse(text, "project.json");
  } catch (const std::runtime_error& e) {
    // rfind from position 0 can match only at the start, so the file name must come first in the
    // message. An exception not derived from std::runtime_error is not caught here and ends the
    // run.
    fuzz::Check(std::string(e.what()).rfind("project.json: ", 0) == 0,
                "the refusal does not name the file");
    return 0;
  }
  // Infinity would pass the test above zero alone, hence isfinite as well.
  fuzz::Check(std::isfinite(settings.fixed_delta) && settings.fixed_delta > 0,
              "an unusable fixed delta");
  fuzz::Check(settings.target_frame_rate > 0, "an unusable frame rate");
  for (int i = 0; i < engine::ProjectSettings::kLayerCount; ++i)
    for (int k = 0; k < engine::ProjectSettings::kLayerCount; ++k)
      fuzz::Check(settings.LayersCollide(i, k) == settings.LayersCollide(k, i),
                  "layer collisions are not symmetric");
  fuzz::Check(Print(engine::ProjectSettings::Parse(text, "project.json")) == Print(settings),
              "a project file loaded twice differs");
  return 0;
}
