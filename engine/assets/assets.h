// Asset loading by path. An asset path is relative to the assets root, uses "/" between
// folders and may leave out the file's ending ("scenes/main" finds "scenes/main.json");
// absolute paths and ".." are refused. Typed assets are loaded once and shared.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_request.h"
#include "engine/assets/later_files.h"

namespace engine {

class ComingFile;
class ProjectSettings;
class Log;

class Assets {
 public:
  Assets(std::filesystem::path root, const ProjectSettings& project, Log& log);

  const std::filesystem::path& root() const { return root_; }
  const ProjectSettings& project() const { return project_; }
  Log& log() const { return log_; }

  // Throws AssetError when the path is absolute, holds "..", a backslash or is empty.
  static void CheckPath(std::string_view asset_path);
  // The file of an asset path, or none when no file has it.
  std::optional<std::filesystem::path> Locate(std::string_view asset_path) const;
  // The text of a text asset, or none when the path names no asset.
  std::optional<std::string> ReadText(std::string_view asset_path) const;
  // Starts reading a text asset on a worker thread.
  std::shared_ptr<AssetRequest> RequestText(std::string asset_path) const;

  // Files that arrive while the run goes on (engine/assets/later_files.h: the browser's music);
  // `wanted` hears the asset file of one the game asks for before it has come.
  void ExpectLater(LaterFiles later, std::function<void(const std::string& file)> wanted = {});
  const LaterFiles& later() const { return later_; }
  // The file of `asset_path` when it is not there yet but on its way; null when it is there
  // (Locate finds it) or no record names it. Throws as CheckPath does.
  std::shared_ptr<const ComingFile> Coming(std::string_view asset_path) const;

  // A typed asset, loaded on first use by `T::FromAsset(Assets&, const std::string& path)`,
  // which throws AssetError for bad content. A missing asset throws too.
  template <class T>
  std::shared_ptr<const T> Load(std::string_view asset_path) {
    std::string key(asset_path);
    auto slot = std::make_pair(std::type_index(typeid(T)), key);
    if (auto it = cache_.find(slot); it != cache_.end())
      return std::static_pointer_cast<const T>(it->second);
    if (!loading_.insert(slot).second)
      throw AssetError("asset \"" + key + "\" refers to itself through its own references");
    std::shared_ptr<const T> loaded;
    try {
      loaded = T::FromAsset(*this, key);
    } catch (...) {
      loading_.erase(slot);
      throw;
    }
    loading_.erase(slot);
    cache_[slot] = loaded;
    return loaded;
  }
  void ClearCache() { cache_.clear(); }

  // Where the assets are: `override_dir` if given, else "assets" beside the executable or one
  // level up, else `installed_assets` (relative to the executable's folder, as the install puts
  // them: "../share/ironsink/assets"), else the source tree's assets folder.
  static std::optional<std::filesystem::path> FindRoot(const std::filesystem::path& executable,
                                                       const std::string& override_dir,
                                                       const std::string& source_assets,
                                                       const std::string& installed_assets = "");

 private:
  std::filesystem::path root_;
  const ProjectSettings& project_;
  Log& log_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
  std::set<std::pair<std::type_index, std::string>> loading_;
  LaterFiles later_;
  std::function<void(const std::string&)> wanted_;
};

}  // namespace engine
