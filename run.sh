#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display; otherwise it plays headless
# (with the autoplay bot when the build has one), prints a line per stage started, cleared or
# failed, and writes screenshots of those moments. Any arguments are passed on to the game
# (see ./build/ironsink --help).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$here/build"
game="$here/build/ironsink"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi

out="${IRONSINK_RUN_DIR:-$here/build/run}"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/trace.jsonl "$out"/trace_shots.jsonl
extra=()
if "$game" --help | grep -q -- '--autoplay'; then
  extra+=(--autoplay)
  echo "No display found: playing headless with the autoplay bot."
else
  echo "No display found: playing headless (this build has no autoplay bot yet)."
fi

# The run is deterministic, so a first pass finds the moments and a second one, the same run
# again, takes their pictures.
"$game" --headless --seconds 60 "${extra[@]}" --trace "$out/trace.jsonl" "$@"
python3 "$here/scripts/run_summary.py" "$out/trace.jsonl"

shots=()
names=()
while read -r at name; do
  shots+=(--screenshot "$out/$(printf '%02d' ${#names[@]})_$name.png" --at "$at")
  names+=("$name")
done < <(python3 "$here/scripts/run_summary.py" --moments "$out/trace.jsonl")
if "$game" --headless --seconds 60 "${extra[@]}" --trace "$out/trace_shots.jsonl" "$@" \
  "${shots[@]}" >"$out/screenshots.log" 2>&1; then
  echo "Screenshots of the key moments are in $out:"
  ls -1 "$out"/*.png | sed 's/^/  /'
else
  echo "No screenshots: $(grep -m1 'ironsink:' "$out/screenshots.log" || tail -n1 "$out/screenshots.log")"
fi
echo "The run's trace: $out/trace.jsonl"
