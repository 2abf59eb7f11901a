#!/usr/bin/env bash
# Builds everything and runs every test. Extra cmake arguments may follow, e.g. -DIRONSINK_WERROR=ON.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${IRONSINK_BUILD_DIR:-$here/build}
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$dir" "$@"
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
