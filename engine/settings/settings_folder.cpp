/*
 * Picks the settings folder from the environment, falling back to the account database and finally
 * to a relative path. SettingsFolderFrom only decides; DefaultSettingsFolder gathers its inputs
 * and creates the result.
 */
#include "engine/settings/settings_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

bool Usable(const char* folder) {
  return folder != nullptr && *folder != '\0' && std::filesystem::path(folder).is_absolute();
}

// HOME, or the account's home folder when HOME is not set.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (Usable(home)) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to suggest, so a fixed size stands in.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when there is no entry, so found is tested too. pw_dir points into
  // buffer and is copied into the returned string.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "";
}

}  // namespace

std::filesystem::path SettingsFolderFrom(const char* xdg_data_home, const char* home) {
  if (Usable(xdg_data_home)) return std::filesystem::path(xdg_data_home) / "ironsink";
  if (Usable(home)) return std::filesystem::path(home) / ".local" / "share" / "ironsink";
  return "ironsink";
}

std::filesystem::path DefaultSettingsFolder() {
  const std::string home = HomeFolder();
  std::filesystem::path folder = SettingsFolderFrom(std::getenv("XDG_DATA_HOME"), home.c_str());
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace engine
