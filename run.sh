#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display, headless otherwise.
# Any arguments are passed on to the game (see ./build/ironsink --help).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$here/build"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$here/build/ironsink" "$@"
else
  echo "No display found: playing headless."
  exec "$here/build/ironsink" --headless --seconds 60 "$@"
fi
