/*
 * Looks on disk for one awaited file until it is found, and passes the first request for it to a
 * callback.
 */
#include "engine/assets/coming_file.h"

#include <system_error>

namespace engine {

ComingFile::ComingFile(LaterFile record, std::filesystem::path path,
                       std::function<void(const std::string&)> wanted)
    : record_(std::move(record)), path_(std::move(path)), wanted_(std::move(wanted)) {}

bool ComingFile::Arrived() const {
  if (arrived_) return true;
  std::error_code ec;
  arrived_ = std::filesystem::is_regular_file(path_, ec);
  return arrived_;
}

void ComingFile::Want() const {
  if (told_ || Arrived()) return;
  // Set before the call, so a callback that asks again returns at once.
  told_ = true;
  if (wanted_) wanted_(record_.file);
}

}  // namespace engine
