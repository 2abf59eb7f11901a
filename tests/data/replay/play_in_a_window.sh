#!/usr/bin/env bash
# Plays the game in a window on a virtual X display with the mouse (a drag, then a click) and
# records it. Usage: play_in_a_window.sh GAME OUT_DIR SECONDS [DELAY]
# The mouse starts DELAY seconds (default 1) after the window shows.
# Writes OUT_DIR/window.jsonl (the recording), window_trace.jsonl, game.log.
set -euo pipefail
game=$1 out=$2 seconds=$3 delay=${4:-1}
n=150
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do
  n=$((n + 1))
  ((n < 400)) || { echo "no free X display number"; exit 1; }
done
Xvfb ":$n" -screen 0 800x1100x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$n ]] && break
  sleep 0.05
done
export DISPLAY=":$n" XDG_DATA_HOME="$out/data"
mkdir -p "$out/data"
"$game" --seconds "$seconds" --record "$out/window.jsonl" --trace "$out/window_trace.jsonl" \
  >"$out/game.log" 2>&1 &
played=$!
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --name IronSink 2>/dev/null | head -n 1 || true)
  [[ -n "$wid" ]] && break
  sleep 0.05
done
[[ -n "$wid" ]] || { echo "no game window appeared"; cat "$out/game.log"; exit 1; }
sleep "$delay"
xdotool mousemove --window "$wid" 270 500 mousedown 1 sleep 0.3 \
  mousemove --window "$wid" 300 700 sleep 0.4 mousemove --window "$wid" 200 800 sleep 0.4 \
  mouseup 1 sleep 0.3 click 1
wait "$played"
