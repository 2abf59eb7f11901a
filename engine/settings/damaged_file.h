// Moving a damaged settings file out of the way, so that the next launch starts a fresh one and
// the old bytes stay on disk for whoever wants to look at them.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct MovedAside {
  bool moved = false;
  std::filesystem::path to;  // where the file now is, when moved
  std::string error;         // why it (or a companion) could not be moved; empty when all went
};

// Renames `file` to "<file>.damaged-<UTC date>-<time>" (with "-2", "-3"... when that name is
// taken), never replacing anything; its "-wal" and "-shm" companions, if present, follow it under
// the new name so they can never be replayed into a new file.
MovedAside MoveDamagedFileAside(const std::filesystem::path& file);

}  // namespace engine
