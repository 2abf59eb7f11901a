// The files a run plays from: the assets folder and its project settings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/project_settings.h"

namespace app {

struct GameFiles {
  std::filesystem::path root;  // the assets folder
  engine::ProjectSettings project;
};

// The assets folder: `assets_dir` when given, else the first of the source tree's and the
// installed one (beside `executable`) that holds a project.
std::optional<std::filesystem::path> FindAssetsRoot(const std::filesystem::path& executable,
                                                    const std::string& assets_dir);

// The assets folder and its project.json, read. Throws StartError when there is none.
GameFiles FindGameFiles(const std::filesystem::path& executable, const std::string& assets_dir);

}  // namespace app
