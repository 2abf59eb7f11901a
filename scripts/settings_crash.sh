#!/usr/bin/env bash
# Kills a process writing the settings store KILLS times (default 200) at random points and
# checks after each kill that the file is whole and holds the last acknowledged value.
# Usage: scripts/settings_crash.sh [KILLS] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-200}
dir=${2:-$here/build}
cmake --build "$dir" --target test_engine --parallel 4 >/dev/null
IRONSINK_SETTINGS_KILLS=$kills "$dir/test_engine" \
  --gtest_filter='SqliteSettingsTest.AWriterKilledMidWriteLeavesAWholeFileWithEveryAcknowledgedValue'
