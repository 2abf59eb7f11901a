#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present. As root it installs the missing
# ones with apt-get; otherwise it stops at once with the one apt-get line to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libbullet-dev libglu1-mesa-dev
  libsdl2-dev libsdl2-ttf-dev libstb-dev libtinygltf-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  fonts-noto-cjk fonts-dejavu-core
  python3
  # the browser build's precompressed site files (scripts/web/site.py)
  brotli
  # the install and package checks, and the windowed replay test on a virtual display
  appstream desktop-file-utils dpkg-dev file debootstrap xvfb xdotool
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ "$(id -u)" != 0 ]]; then
  echo "Missing packages. Run this once, then try again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
