/*
 * Renames a damaged settings file to a name stamped with the UTC time and gives its companions the
 * same new stem. The name is chosen with all three files in mind, and if the main file cannot be
 * renamed the work ends there, with the companions still beside it.
 */
#include "engine/settings/damaged_file.h"

#include <chrono>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// A link whose target is missing still counts as taken, because symlink_status looks at the link
// itself.
bool Taken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() !=
         std::filesystem::file_type::not_found;
}

std::filesystem::path WithSuffix(std::filesystem::path path, const std::string& suffix) {
  path += suffix;
  return path;
}

}  // namespace

MovedAside MoveDamagedFileAside(const std::filesystem::path& file) {
  MovedAside result;
  const std::filesystem::path base = WithSuffix(file, ".damaged-" + UtcStamp());
  std::filesystem::path target = base;
  // POSIX rename silently replaces an existing target, hence the probing. With base and base-2
  // taken, n = 3 gives base-3: the suffix goes on base, not on the last target.
  for (int n = 2;
       Taken(target) || Taken(WithSuffix(target, "-wal")) || Taken(WithSuffix(target, "-shm"));
       ++n) {
    target = WithSuffix(base, "-" + std::to_string(n));
  }
  std::error_code error;
  std::filesystem::rename(file, target, error);
  if (error) {
    result.error = error.message();
    return result;
  }
  result.moved = true;
  result.to = target;
  for (const char* companion : {"-wal", "-shm"}) {
    const std::filesystem::path from = WithSuffix(file, companion);
    if (!Taken(from)) continue;
    std::filesystem::rename(from, WithSuffix(target, companion), error);
    if (error) result.error = "its " + std::string(companion) + " file stayed: " + error.message();
  }
  return result;
}

}  // namespace engine
