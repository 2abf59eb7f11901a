#include "app/given_folders.h"

#include <filesystem>
#include <optional>
#include <string>

#include "app/start_error.h"

namespace app {
namespace {

// What is wrong with the folder of `file`, if anything. The message names the folder.
std::optional<std::string> MissingFolder(const char* flag, const std::string& file) {
  if (file.empty()) return std::nullopt;
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return std::nullopt;
  if (std::filesystem::exists(folder, ec))
    return std::string(flag) + ": " + folder.string() + " (in " + file +
           ") is a file, not a folder; name a file in a folder";
  return std::string(flag) + ": the folder " + folder.string() + " of " + file +
         " does not exist; make it first, or name a file in a folder that does";
}

}  // namespace

void CheckGivenFolders(const Options& options) {
  for (auto problem : {MissingFolder("--settings", options.settings_file),
                       MissingFolder("--preferences", options.preferences_file),
                       MissingFolder("--profile", options.profile_file),
                       MissingFolder("--record", options.record_file)}) {
    if (problem) throw StartError(*problem);
  }
}

}  // namespace app
