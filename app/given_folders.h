// Every file the run writes, and the files it reads that none of them may be, checked before
// anything runs (engine/core/output_file.h): a path that is there is a regular file or a link
// to one, its folder is there and writable, and no two of them are one file.
#pragma once

#include "app/options.h"

namespace app {

// Throws StartError naming the first output of the command line that cannot be written, or
// that is another output or an input.
void CheckGivenFolders(const Options& options);

}  // namespace app
