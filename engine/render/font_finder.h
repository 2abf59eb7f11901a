// Finds the font files the text labels use, at run time, among the fonts Debian's packages
// install: a font covering Japanese as well as Latin first (fonts-noto-cjk), then plain Latin
// ones (fonts-dejavu-core). IRONSINK_FONT names a file that goes before all of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FontFile {
  std::filesystem::path path;
  int face_index = 0;  // the face inside a font collection (.ttc)
};

// The candidate files in the order they are tried; only files that exist.
std::vector<FontFile> FindFontFiles(const std::vector<std::filesystem::path>& search_roots = {
                                        "/usr/share/fonts", "/usr/local/share/fonts"});

// The message shown once when no font is found.
std::string NoFontMessage();

}  // namespace engine
