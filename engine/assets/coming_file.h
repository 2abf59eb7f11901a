// One file of the assets still coming (engine/assets/later_files.h), as a loader keeps it: it
// asks Arrived() whenever it needs the file (the mixer, for a voice that sounds it) and Want()
// when the game asks for it before it has come, so that its bringer fetches it next.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/later_files.h"

namespace engine {

class ComingFile {
 public:
  ComingFile(LaterFile record, std::filesystem::path path,
             std::function<void(const std::string&)> wanted);

  const LaterFile& record() const { return record_; }
  const std::filesystem::path& path() const { return path_; }
  // Is the file at its place by now? Looks on each call until it is, then remembers.
  bool Arrived() const;
  // Tells the bringer, once, that the game wants the file now (nothing once it has arrived).
  void Want() const;

 private:
  LaterFile record_;
  std::filesystem::path path_;
  std::function<void(const std::string&)> wanted_;
  mutable bool arrived_ = false;
  mutable bool told_ = false;
};

}  // namespace engine
