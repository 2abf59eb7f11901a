#!/usr/bin/env bash
# The browser build tested in headless Chromium (tests/web/site_check.mjs): builds the site
# (scripts/web/build.sh, incremental), makes the desktop's picture and trace of the same seed
# with the native executable, serves the site on 127.0.0.1 and runs the checks. Exits 77
# (skipped) on a machine without Emscripten or Chromium, or with $IRONSINK_SKIP_WEB set.
# Usage: tests/web/site_check.sh NATIVE_EXECUTABLE [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
native=$1
out=${2:-}
if [[ -n "${IRONSINK_SKIP_WEB:-}" ]]; then
  echo "site_check.sh: IRONSINK_SKIP_WEB is set: the browser checks are skipped"
  exit 77
fi
for tool in emcc chromium node; do
  if ! command -v "$tool" >/dev/null; then
    echo "site_check.sh: $tool is not installed: the browser checks are skipped" \
      "(scripts/web/packages.sh installs what they need)"
    exit 77
  fi
done
web_build=${IRONSINK_WEB_BUILD_DIR:-$here/build-web}
mkdir -p "$web_build"
bash "$here/scripts/web/build.sh" "$web_build" >"$web_build/build.log" 2>&1 ||
  { tail -n 40 "$web_build/build.log"; echo "site_check.sh: the browser build failed (log: $web_build/build.log)"; exit 1; }

work=$(mktemp -d)
server=""
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The pictures: the autoplay bot at 5 s, the moment compared, and at 6 s, a control that the
# similarity must tell apart.
picture_at=5
"$native" --headless --seed 1 --screen 1080x1920 --autoplay --screenshot "$work/desktop.png" \
  --at "$picture_at" --screenshot "$work/control.png" --at 6 \
  >"$work/desktop_picture.log" 2>&1 || { cat "$work/desktop_picture.log"; exit 1; }
# The autoplay check plays on a 360 x 640 canvas (one device pixel per CSS pixel); its trace
# runs past the start of stage 2 (32 s into the run), which ends the part compared.
"$native" --headless --seed 1 --screen 360x640 --autoplay --seconds 45 --trace "$work/desktop_trace.jsonl" \
  >"$work/desktop_trace.log" 2>&1 || { cat "$work/desktop_trace.log"; exit 1; }
# The whole game, stage 1 to 10 (won by 352 s, frame 21097, with the tuned bosses), for the
# browser's run without drawing.
stages_frames=22500
"$native" --headless --seed 1 --screen 360x640 --autoplay --frames "$stages_frames" \
  --trace "$work/desktop_stages_trace.jsonl" >"$work/desktop_stages.log" 2>&1 ||
  { cat "$work/desktop_stages.log"; exit 1; }
[[ -z "$out" ]] || { mkdir -p "$out"; cp "$work/desktop.png" "$out/desktop_at_$picture_at.png";
  cp "$work/desktop_trace.jsonl" "$out/desktop_trace.jsonl";
  cp "$work/desktop_stages_trace.jsonl" "$out/desktop_stages_trace.jsonl"; }

# A second build of different content (the same game, a page of other bytes): the check of a
# new build replacing the one a browser keeps.
python3 "$here/scripts/web/site.py" "$here/web" "$web_build/game" "$here/packaging/icons/ironsink-64.png" \
  "$work/second_site" --stamp "the second build of the check" >"$work/second_site.log" 2>&1 ||
  { cat "$work/second_site.log"; exit 1; }

python3 "$here/scripts/web/serve.py" "$web_build/site" --port 0 --quiet >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  grep -q "served at" "$work/server.log" && break
  sleep 0.1
done
url=$(sed -n 's/^IronSink is served at \(http[^ ]*\)$/\1/p' "$work/server.log")
[[ -n "$url" ]] || { cat "$work/server.log"; echo "site_check.sh: the local server did not start"; exit 1; }
IRONSINK_SITE_DIR=$web_build/site IRONSINK_SECOND_SITE_DIR=$work/second_site IRONSINK_NATIVE=$native IRONSINK_CONTROL_PNG=$work/control.png node "$here/tests/web/site_check.mjs" "$url" "$work/desktop.png" "$work/desktop_trace.jsonl" \
  "$work/desktop_stages_trace.jsonl" "$stages_frames" \
  "$picture_at" ${out:+"$out"}
