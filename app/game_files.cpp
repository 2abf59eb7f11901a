/*
 * Finds the assets folder and parses the project.json in it, turning a missing folder or file into
 * StartError.
 */
#include "app/game_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/start_error.h"
#include "engine/assets/assets.h"

#ifndef IRONSINK_SOURCE_ASSETS
// The build may define this folder; the guard keeps a value given there.
#define IRONSINK_SOURCE_ASSETS ""
#endif
#ifndef IRONSINK_INSTALLED_ASSETS
#define IRONSINK_INSTALLED_ASSETS ""
#endif

namespace app {

std::optional<std::filesystem::path> FindAssetsRoot(const std::filesystem::path& executable,
                                                    const std::string& assets_dir) {
  return engine::Assets::FindRoot(executable, assets_dir, IRONSINK_SOURCE_ASSETS,
                                  IRONSINK_INSTALLED_ASSETS);
}

GameFiles FindGameFiles(const std::filesystem::path& executable, const std::string& assets_dir) {
  auto root = FindAssetsRoot(executable, assets_dir);
  // The hint is added only when --assets was not given, as it is no help to someone who used it.
  if (!root)
    throw StartError(std::string("no assets folder found") +
                     (assets_dir.empty() ? " (give one with --assets DIR)" : ""));
  // Binary mode hands the parser the file's bytes without line-end translation.
  std::ifstream in(*root / "project.json", std::ios::binary);
  if (!in) throw StartError(root->string() + " has no project.json");
  std::stringstream text;
  text << in.rdbuf();
  return {*root, engine::ProjectSettings::Parse(text.str(), (*root / "project.json").string())};
}

}  // namespace app
