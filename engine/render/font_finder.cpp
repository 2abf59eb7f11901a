/*
 * Builds one duplicate-free list of font files, best first: the environment's choice, then the
 * known names under each root, then any other font found by walking the roots. Each stage only
 * appends, so the order of the stages is the order of preference. A path that cannot be examined
 * counts as absent.
 */
#include "engine/render/font_finder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// Relative to a search root, best first. The CJK collections' first face is the Japanese one.
constexpr const char* kKnownFiles[] = {
    "opentype/noto/NotoSansCJK-Regular.ttc",  "opentype/noto/NotoSansCJK-Medium.ttc",
    "opentype/noto/NotoSansCJK-Bold.ttc",     "truetype/noto/NotoSansCJK-Regular.ttc",
    "opentype/noto/NotoSerifCJK-Regular.ttc", "truetype/dejavu/DejaVuSans.ttf",
    "truetype/dejavu/DejaVuSans-Bold.ttf",    "truetype/liberation/LiberationSans-Regular.ttf",
};

bool IsFontFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // Lowered so that "A.TTF" passes too. The unsigned char matters: tolower is undefined for a
  // negative char.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

bool IsFile(const std::filesystem::path& p) {
  // With an error_code, a missing or unreadable path gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::vector<FontFile> FindFontFiles(const std::vector<std::filesystem::path>& search_roots) {
  std::vector<FontFile> found;
  auto add = [&](const std::filesystem::path& p) {
    // Paths are compared by spelling, and a repeat keeps its first, better place.
    for (const FontFile& f : found)
      if (f.path == p) return;
    found.push_back({p, 0});
  };
  // The extension is not checked here; an unset, empty or non-file value is passed over.
  if (const char* chosen = std::getenv("IRONSINK_FONT"); chosen && *chosen && IsFile(chosen))
    add(chosen);
  for (const auto& root : search_roots)
    for (const char* rel : kKnownFiles)
      if (IsFile(root / rel)) add(root / rel);
  // Any other font under the roots, in a stable order, so that a machine with unusual fonts
  // still shows text.
  std::vector<std::filesystem::path> others;
  for (const auto& root : search_roots) {
    // One error code per root: a missing root, or an error midway, ends that root's walk only.
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec))
      if (IsFontFile(it->path()) && IsFile(it->path())) others.push_back(it->path());
  }
  // Directory iteration order is unspecified, hence the sort. Known files turn up here again, and
  // add drops them.
  std::sort(others.begin(), others.end());
  for (const auto& p : others)
    add(p);
  return found;
}

std::string NoFontMessage() {
  return "no font found under /usr/share/fonts: text labels stay blank (install fonts-noto-cjk "
         "and fonts-dejavu-core, or set IRONSINK_FONT to a .ttf/.ttc/.otf file)";
}

}  // namespace engine
