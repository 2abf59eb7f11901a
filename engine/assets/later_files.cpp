/*
 * Turns a JSON record of files still to come into a list, and looks entries up in it by asset
 * path. Parse checks an entry in full before keeping it, and one bad entry fails the whole record.
 * Find walks the list in order, so the first match wins.
 */
#include "engine/assets/later_files.h"

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/core/json_text.h"

namespace engine {

LaterFiles LaterFiles::Parse(std::string_view text, const std::string& where) {
  const Json doc = ParseJsonTextAs<AssetError>(text, where + ": not valid JSON: ");
  auto fail = [&](const std::string& what) {
    throw AssetError(where + ": " + what + "; rebuild the site (scripts/web/build.sh)");
  };
  if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_array())
    fail("needs {\"files\": [...]}");
  LaterFiles later;
  for (const Json& entry : doc["files"]) {
    // Counted from 1: the first entry is "file 1" in messages.
    const std::string at = "file " + std::to_string(later.files_.size() + 1);
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string())
      fail(at + " has no \"file\" text");
    LaterFile file;
    file.file = entry["file"].get<std::string>();
    try {
      Assets::CheckPath(file.file);
    } catch (const AssetError& e) {
      fail(at + ": " + e.what());
    }
    if (!entry.contains("vorbis") || !entry["vorbis"].is_object())
      fail(at + " (" + file.file + ") has no \"vorbis\" format and length");
    const Json& v = entry["vorbis"];
    // Reads one integer from `lo` to `hi`, both included. The range is checked before the callers'
    // casts, so these cannot overflow.
    auto whole = [&](const char* key, double lo, double hi) {
      if (!v.contains(key) || !v[key].is_number_integer() || v[key].get<double>() < lo ||
          v[key].get<double>() > hi)
        fail(at + " (" + file.file + "): \"" + key + "\" must be a whole number from " +
             std::to_string(static_cast<long long>(lo)) + " to " +
             std::to_string(static_cast<long long>(hi)));
      return v[key].get<std::int64_t>();
    };
    file.channels = static_cast<int>(whole("channels", 1, 2));
    file.sample_rate = static_cast<int>(whole("sample_rate", 1, 384000));
    // The upper limit is one hour at the highest sample rate, 1,382,400,000 frames.
    file.frames = static_cast<std::size_t>(whole("frames", 1, 384000.0 * 3600));
    later.files_.push_back(std::move(file));
  }
  return later;
}

const LaterFile* LaterFiles::Find(std::string_view asset_path) const {
  for (const LaterFile& f : files_) {
    std::string_view file = f.file;
    if (file == asset_path) return &f;
    // "sounds/a" finds "sounds/a.ogg", but not "sounds/ab.ogg" (no dot follows the path) or
    // "sounds/a.b.ogg" (a second dot). The size test comes first because the later ones index the
    // file's name at the path's length.
    if (file.size() > asset_path.size() && file.substr(0, asset_path.size()) == asset_path &&
        file.find('/', asset_path.size()) == std::string_view::npos &&
        file[asset_path.size()] == '.' &&
        file.find('.', asset_path.size() + 1) == std::string_view::npos)
      return &f;
  }
  return nullptr;
}

}  // namespace engine
