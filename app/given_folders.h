// The files named on the command line go into folders that are there: a missing folder is a
// mistake in the path, so nothing is made.
#pragma once

#include "app/options.h"

namespace app {

// Throws StartError naming the first of --settings, --preferences, --profile and --record
// whose folder is missing or is a file.
void CheckGivenFolders(const Options& options);

}  // namespace app
