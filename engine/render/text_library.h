// Whether the font library that draws the text of pictures can be opened (it is opened at run
// time by the renderer's text cache, render/internal/text_cache.cpp). A run that takes pictures
// asks before it starts, so that a missing library stops it rather than leaving every label
// blank.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Why the font library cannot be used (the library, what needed it, the loader's reason and the
// package to install), or nothing when it can. Opens it on the first call.
std::optional<std::string> TextLibraryProblem();

}  // namespace engine
