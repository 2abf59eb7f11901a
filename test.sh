#!/usr/bin/env bash
# Builds everything and runs every test. Extra cmake arguments may follow, e.g. -DIRONSINK_WERROR=ON.
# $IRONSINK_JOBS sets the job count for the build and the tests (default: the number of cores);
# $IRONSINK_BUILD_DIR the build folder (default: build/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${IRONSINK_BUILD_DIR:-$here/build}
jobs=$(bash "$here/scripts/jobs.sh")
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$dir" "$@"
cd "$dir"
ctest --output-on-failure --parallel "$jobs" --timeout 300
