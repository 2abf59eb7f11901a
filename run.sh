#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display; otherwise it plays headless
# (with the autoplay bot unless an input script or a replay drives the run), prints a line per
# stage started, cleared or failed, and writes screenshots of those moments into a folder of
# this run's own. Any arguments are passed on to the game (see ./run.sh --help); a --trace,
# --screenshot/--at or --record of yours works alongside the summary.
# $IRONSINK_JOBS sets the build's job count (default: the number of cores); $IRONSINK_BUILD_DIR
# the build folder (default: build/); $IRONSINK_RUN_DIR the folder that holds the run folders
# (default: build/run).
# ./run.sh --web [--build-only] [--all] [--port N] builds the browser version and serves it
# (scripts/web/run.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ "${1:-}" == "--web" ]]; then
  shift
  exec bash "$here/scripts/web/run.sh" "$@"
fi
bash "$here/scripts/deps.sh"
# The build speaks on stderr, so that the game's own output (--help, --version) stands alone.
build=${IRONSINK_BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh" "$build" --target ironsink >&2
game="$build/ironsink"

for a in "$@"; do
  case "$a" in
    --help | -h | --version) exec "$game" "$@" ;;
  esac
done
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi

# Whether an option of the game takes a value, so that a value is never read as an option.
takes_value() {
  case "$1" in
    --seconds | --frames | --screen | --safe-area | --seed | --settings | --preferences | --input | \
      --trace | --assets | --scene | --autoplay-skill | --demo | --screenshot | --at | --record | \
      --replay) return 0 ;;
  esac
  return 1
}
pass=()       # handed to both runs
user_shots=() # the user's --screenshot/--at pairs: taken in the second run
user_trace="" record=() end_seconds="" end_frames="" replay="" driven=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  a=${args[i]}
  value=""
  if takes_value "$a"; then
    if ((i + 1 >= ${#args[@]})); then
      exec "$game" "$@" # the game names the missing value
    fi
    value=${args[i + 1]}
    i=$((i + 1))
  fi
  case "$a" in
    --trace) user_trace=$value ;;
    --screenshot | --at) user_shots+=("$a" "$value") ;;
    --record) record=(--record "$value") ;;
    --seconds) end_seconds=$value; pass+=("$a" "$value") ;;
    --frames) end_frames=$value; pass+=("$a" "$value") ;;
    --replay) replay=$value; driven=1; pass+=("$a" "$value") ;;
    --input | --autoplay-skill) driven=1; pass+=("$a" "$value") ;;
    --autoplay) driven=1; pass+=("$a") ;;
    *) pass+=("$a"); [[ -n "$value" ]] && pass+=("$value") ;;
  esac
done

base=${IRONSINK_RUN_DIR:-$build/run}
mkdir -p "$base"
stamp=$(date -u +%Y%m%d-%H%M%S)
out=$base/$stamp
n=1
until mkdir "$out" 2>/dev/null; do
  n=$((n + 1))
  out=$base/$stamp-$n
  ((n < 100)) || { echo "run.sh: cannot make a run folder in $base" >&2; exit 1; }
done
trace=${user_trace:-$out/trace.jsonl}

extra=()
if [[ -n "$driven" ]]; then
  echo "No display found: playing headless."
elif "$game" --help | grep -q -- '--autoplay'; then
  extra+=(--autoplay)
  echo "No display found: playing headless with the autoplay bot."
else
  echo "No display found: playing headless (this build has no autoplay bot yet)."
fi

# The run is deterministic, so a first run finds the moments and a second one, the same run
# again, takes their pictures.
"$game" --headless "${extra[@]}" "${pass[@]}" "${record[@]}" --trace "$trace"
python3 "$here/scripts/run_summary.py" "$trace"

end=()
if [[ -n "$end_seconds" ]]; then
  end=(--end-seconds "$end_seconds")
elif [[ -n "$end_frames" ]]; then
  end=(--end-frames "$end_frames" --project "$here/assets/project.json")
elif [[ -n "$replay" ]]; then
  end=(--end-replay "$replay")
fi
shots=()
count=0
while read -r at name; do
  count=$((count + 1))
  shots+=(--screenshot "$out/$(printf '%02d' "$count")_$name.png" --at "$at")
done < <(python3 "$here/scripts/run_summary.py" --moments "${end[@]}" "$trace")
if "$game" --headless "${extra[@]}" "${pass[@]}" --trace "$out/trace_shots.jsonl" \
  "${shots[@]}" "${user_shots[@]}" >"$out/screenshots.log" 2>&1; then
  echo "Screenshots of the key moments (and any you asked for):"
  sed -n 's/^ironsink: screenshot \(.*\) at \([0-9.]*\) s.*$/  \1 (\2 s)/p' "$out/screenshots.log"
else
  echo "No screenshots: $(grep -m1 'ironsink:' "$out/screenshots.log" || tail -n1 "$out/screenshots.log")"
fi
echo "The run's trace: $trace"
[[ ${#record[@]} -eq 0 ]] || echo "The run's recording: ${record[1]}"
