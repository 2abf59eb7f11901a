#!/usr/bin/env bash
# Configures (once) and builds into one build folder.
# Usage: scripts/build.sh BUILD_DIR [--target NAME] [cmake args...]
# Builds everything, or only NAME (and what it needs). $IRONSINK_JOBS sets the job count
# (default: the number of cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
target=()
if [[ "${1:-}" == "--target" ]]; then
  [[ -n "${2:-}" ]] || { echo "scripts/build.sh: --target needs a target name" >&2; exit 2; }
  target=(--target "$2")
  shift 2
fi
jobs=$(bash "$here/scripts/jobs.sh")
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
elif (($# > 0)); then
  cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" --parallel "$jobs" "${target[@]}"
