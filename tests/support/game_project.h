// The game's own project settings (assets/project.json of the source tree), for tests that run
// the real game scene.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/project_settings.h"

namespace test_support {

inline engine::ProjectSettings GameProject() {
  const std::string file = std::string(IRONSINK_SOURCE_ASSETS) + "/project.json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return engine::ProjectSettings::Parse(text.str(), file);
}

}  // namespace test_support
