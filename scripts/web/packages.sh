#!/usr/bin/env bash
# Makes sure the Debian packages of the browser build and its test are present: Emscripten and
# what it needs, the fonts cut for the site, brotli for its precompressed files, and Chromium for
# the test. As root it installs the missing ones with apt-get; otherwise it stops with the one
# apt-get line to run.
set -euo pipefail
packages=(emscripten node-acorn dpkg-dev python3-fonttools fonts-noto-cjk chromium ccache brotli)
# Node (the test's DevTools client needs its own modules only) may come from elsewhere than Debian.
command -v node >/dev/null || packages+=(nodejs)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0
if [[ "$(id -u)" != 0 ]]; then
  echo "Missing packages for the browser build. Run this once, then try again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
