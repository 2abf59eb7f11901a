#!/usr/bin/env bash
# Plays the game in a window on a virtual X display with the mouse (a drag, then a click) and
# records it. Usage: play_in_a_window.sh GAME OUT_DIR SECONDS [DELAY]
# The mouse starts DELAY seconds (default 1) after the window shows.
# Writes OUT_DIR/window.jsonl (the recording), window_trace.jsonl, game.log.
set -euo pipefail
game=$1 out=$2 seconds=$3 delay=${4:-1}
# Xvfb picks a free display itself and writes its number once it takes connections, so that
# two tests starting displays at once never share one, and a slow machine is waited for.
Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp 3>"$out/xvfb.display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 600); do
  [[ -s "$out/xvfb.display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
n=$(head -n 1 "$out/xvfb.display" 2>/dev/null || true)
[[ -n "$n" ]] || { echo "Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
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
