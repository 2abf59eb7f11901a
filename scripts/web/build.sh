#!/usr/bin/env bash
# Builds the browser version into WEB_BUILD_DIR (default build-web/): the libraries from Debian's
# sources (scripts/web/deps.sh), the font cut down to the content's characters, the game with
# Emscripten, and the static site in WEB_BUILD_DIR/site/ (the page, its service worker, manifest
# and icons, ironsink.js, ironsink.wasm, ironsink.data and the music tracks, which the page
# fetches after the first frame, with the build's digest in their names: scripts/web/site.py),
# ready for any web server. $IRONSINK_WEB_JOBS (default 4, at most 4) sets
# the job count. Needs the Debian packages of scripts/web/packages.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
web_build=$(realpath -m "${1:-$here/build-web}")
jobs=${IRONSINK_WEB_JOBS:-4}
((jobs <= 4)) || jobs=4
export IRONSINK_WEB_JOBS=$jobs
mkdir -p "$web_build"
# One build at a time in a folder: a second one waits here for the first to end (CI builds the
# site in the background while the browser check may start its own build of the same folder).
exec 9>"$web_build/.build.lock"
flock 9
bash "$here/scripts/web/deps.sh" "$web_build"
source "$here/scripts/web/emenv.sh"

fonts=$web_build/fonts
if [[ ! -f "$fonts/noto/NotoSansCJKjp-Regular-subset.otf" ||
  -n "$(find "$here/assets" -newer "$fonts/noto/NotoSansCJKjp-Regular-subset.otf" -type f | head -n1)" ]]; then
  # Debian's Python, which has the python3-fonttools package.
  /usr/bin/python3 "$here/scripts/web/fonts.py" "$here/assets" "$fonts"
fi

game=$web_build/game
if [[ ! -f "$game/build.ninja" ]]; then
  emcmake cmake -S "$here" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DIRONSINK_WEB_SYSROOT="$web_build/sysroot" -DIRONSINK_WEB_FONTS="$fonts" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" "${@:2}" >/dev/null
fi
cmake --build "$game" --parallel "$jobs"

# The static site: the page, its service worker, manifest and icons, and the game's files with
# the build's content digest in their names (scripts/web/site.py).
python3 "$here/scripts/web/site.py" "$here/web" "$game" "$here/packaging/icons/ironsink-64.png" \
  "$web_build/site"
