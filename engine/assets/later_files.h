// Files of the assets that are not there when a run starts but arrive while it runs: the browser
// build's music, which the page fetches after the first frame (scripts/web/music.py writes their
// record, web/page.js brings them). Each is named by its asset file ("sounds/music_street.ogg")
// and carries what its loader needs before it is there: an Ogg Vorbis clip's format and length,
// so that a clip of a file still coming times its voices as the file's own length would
// (engine/assets/coming_file.h: one such file as a loader keeps it). A
// file has arrived once a regular file is at its place under the assets root: its bringer
// writes it beside and renames it, so that it appears whole. The desktop, headless runs and the
// package have every file from the start and no record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LaterFile {
  std::string file;  // the asset file, with its ending: "sounds/music_street.ogg"
  // An Ogg Vorbis file's format and length, as its headers and last page give them.
  int channels = 0;
  int sample_rate = 0;
  std::size_t frames = 0;
};

class LaterFiles {
 public:
  // The record {"files": [{"file": "sounds/x.ogg", "vorbis": {"channels": 2, "sample_rate":
  // 44100, "frames": 3024000}}, ...]} (other keys are the bringer's). Throws AssetError naming
  // `where` and what is wrong.
  static LaterFiles Parse(std::string_view text, const std::string& where);

  void Add(LaterFile file) { files_.push_back(std::move(file)); }
  const std::vector<LaterFile>& files() const { return files_; }
  // The record of `asset_path`, whose ending may be left out as Assets::Locate allows
  // ("sounds/music_street"), or null.
  const LaterFile* Find(std::string_view asset_path) const;

 private:
  std::vector<LaterFile> files_;
};

}  // namespace engine
