#!/usr/bin/env bash
# ./run.sh --web: builds the browser version (installing Emscripten and the other Debian
# packages it needs as root), then serves it on 127.0.0.1 and prints the address to open.
#   --build-only  only write the static site into build-web/site/, for any web server
#   --all         listen on every address, for a phone on the same network
#   --port N      the port to serve on (default 8080)
# $IRONSINK_WEB_BUILD_DIR sets the build folder (default build-web/), $IRONSINK_WEB_JOBS the
# job count (default and most: 4).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build_only="" serve=()
while (($# > 0)); do
  case "$1" in
    --build-only) build_only=1 ;;
    --all) serve+=(--all) ;;
    --port)
      [[ $# -ge 2 ]] || { echo "run.sh --web: --port needs a port number" >&2; exit 2; }
      serve+=(--port "$2")
      shift
      ;;
    *)
      echo "run.sh --web: unknown option \"$1\" (known: --build-only, --all, --port N)" >&2
      exit 2
      ;;
  esac
  shift
done
bash "$here/scripts/web/packages.sh"
web_build=${IRONSINK_WEB_BUILD_DIR:-$here/build-web}
bash "$here/scripts/web/build.sh" "$web_build" >&2
if [[ -n "$build_only" ]]; then
  echo "The static site is in $web_build/site/ (serve it with any web server)."
  exit 0
fi
echo "Page options: ?autoplay (a bot plays), ?seed=N, ?trace (ironsinkTrace() in the console)."
exec python3 "$here/scripts/web/serve.py" "$web_build/site" "${serve[@]}"
