/*
 * Turns asset paths given without an ending into files below one root folder and reads their text,
 * at once or on a worker thread. Lookups by path go through Locate, which first refuses paths that
 * could leave the root, so a bad path throws while an absent asset gives an empty result. Files
 * recorded as arriving later are consulted only when no file is found on disk. FindRoot chooses
 * the root folder itself and needs no instance.
 */
#include "engine/assets/assets.h"

#include <vector>

#include <fstream>
#include <sstream>

#include "engine/assets/coming_file.h"

namespace engine {
namespace {
// Order is precedence: the path as written comes first, so with both "hero.json" and "hero.txt"
// present, "hero" gives the JSON file.
constexpr const char* kEndings[] = {"", ".json", ".txt", ".csv", ".ogg", ".wav", ".png"};

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  // Opening at the end lets tellg report the size; binary mode keeps that size equal to the bytes
  // read.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Read in one piece at the size the file has (a stream copy reads it twice over).
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return std::nullopt;
  return text;
}
}  // namespace

Assets::Assets(std::filesystem::path root, const ProjectSettings& project, Log& log)
    : root_(std::move(root)), project_(project), log_(log) {}

void Assets::CheckPath(std::string_view path) {
  std::string p(path);
  if (p.empty()) throw AssetError("an asset path must not be empty");
  if (p.front() == '/' || p.find('\\') != std::string::npos || p.find(':') != std::string::npos)
    throw AssetError("asset path \"" + p + "\" must be relative to the assets root");
  std::string_view rest = path;
  // Checks one folder name per pass: "a//b" yields "a", then an empty part, and throws.
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part == ".." || part == ".")
      throw AssetError("asset path \"" + p + "\" must not hold \".\" or \"..\"");
    if (part.empty()) throw AssetError("asset path \"" + p + "\" has an empty folder name");
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
}

std::optional<std::filesystem::path> Assets::Locate(std::string_view asset_path) const {
  CheckPath(asset_path);
  for (const char* ending : kEndings) {
    std::filesystem::path candidate = root_ / (std::string(asset_path) + ending);
    std::error_code ec;
    // The error_code overload makes a file system failure count as not found instead of throwing.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Assets::ReadText(std::string_view asset_path) const {
  auto file = Locate(asset_path);
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

void Assets::ExpectLater(LaterFiles later, std::function<void(const std::string&)> wanted) {
  later_ = std::move(later);
  wanted_ = std::move(wanted);
}

std::shared_ptr<const ComingFile> Assets::Coming(std::string_view asset_path) const {
  if (later_.files().empty() || Locate(asset_path)) return nullptr;
  const LaterFile* record = later_.Find(asset_path);
  if (!record) return nullptr;
  return std::make_shared<const ComingFile>(*record, root_ / record->file, wanted_);
}

std::shared_ptr<AssetRequest> Assets::RequestText(std::string asset_path) const {
  CheckPath(asset_path);
  auto file = Locate(asset_path);
  std::promise<std::optional<std::string>> ready;
  if (!file) {
    // The future is already fulfilled, so a missing asset completes like any other read, with no
    // text.
    ready.set_value(std::nullopt);
    return std::make_shared<AssetRequest>(ready.get_future());
  }
#ifdef __EMSCRIPTEN__
  // The browser build has no worker threads: the packed file is read at once, and the request
  // is done at its first poll from the loop.
  ready.set_value(ReadFile(*file));
  return std::make_shared<AssetRequest>(ready.get_future());
#else
  // The path is copied into the task because the local `file` is gone once this returns. The task
  // uses nothing of this object.
  return std::make_shared<AssetRequest>(
      std::async(std::launch::async, [f = *file] { return ReadFile(f); }));
#endif
}

std::optional<std::filesystem::path> Assets::FindRoot(const std::filesystem::path& executable,
                                                      const std::string& override_dir,
                                                      const std::string& source_assets,
                                                      const std::string& installed_assets) {
  std::error_code ec;
  if (!override_dir.empty()) {
    // An override that is not a folder ends the search; falling back would hide the mistake.
    if (std::filesystem::is_directory(override_dir, ec)) return std::filesystem::path(override_dir);
    return std::nullopt;
  }
  std::filesystem::path dir = executable.parent_path();
  // For "/opt/game/bin/app" these are "/opt/game/bin/assets" and "/opt/game/assets"; the first
  // candidate holding project.json wins.
  std::vector<std::filesystem::path> candidates{dir / "assets", dir.parent_path() / "assets"};
  if (!installed_assets.empty()) candidates.push_back((dir / installed_assets).lexically_normal());
  candidates.push_back(dir.parent_path() / "share" / "ironsink" / "assets");
  for (const auto& candidate : candidates) {
    if (std::filesystem::is_regular_file(candidate / "project.json", ec)) return candidate;
  }
  if (!source_assets.empty() && std::filesystem::is_directory(source_assets, ec))
    return std::filesystem::path(source_assets);
  return std::nullopt;
}

}  // namespace engine
