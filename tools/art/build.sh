#!/usr/bin/env bash
# Rebuilds the game's models (assets/models/**.glb) from their scripts in tools/art/ with
# Debian's Blender, headless; only what changed is built again (tools/art/build.py --help).
# As root it installs the blender package when it is missing; otherwise it stops at once with
# the one apt-get line to run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
status=$(dpkg-query -W -f='${Status}' blender 2>/dev/null || true)
if [[ "$status" != "install ok installed" ]]; then
  if [[ "$(id -u)" != 0 ]]; then
    echo "Missing packages. Run this once, then try again:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y blender" >&2
    exit 1
  fi
  echo "Installing: blender"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends blender >/dev/null
fi
exec python3 "$here/build.py" "$@"
