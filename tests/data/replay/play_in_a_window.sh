#!/usr/bin/env bash
# Plays the game in a window on a virtual X display with the mouse (a drag, then a click) and
# records it. Usage: play_in_a_window.sh GAME OUT_DIR
# Writes OUT_DIR/window.jsonl (the recording), window_trace.jsonl, game.log.
#
# The mouse is paced by the game's own clock, not the wall clock: the recording is written a
# frame at a time, so each step waits until the game has read the one before it and played on
# for a while in game time. On a loaded machine a frame may take longer than the whole drag;
# driven by the wall clock, the press, the moves and the release then all came in one frame
# (or while the game was still behind its cover), and nothing was captured. Once the game has
# read the last click, the run is ended as a closed window ends it (SIGTERM reaches the game
# as the window's quit), so a slow run is never cut short by its length in game seconds.
set -euo pipefail
game=$1 out=$2
# Bounds that only a broken run reaches: the run's length in game seconds, and the wall-clock
# seconds any one wait may take.
seconds=120 patience=180
# Xvfb picks a free display itself and writes its number once it takes connections, so that
# two tests starting displays at once never share one, and a slow machine is waited for.
Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp 3>"$out/xvfb.display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
played=""
trap 'kill "$xvfb" 2>/dev/null || true; [[ -z "$played" ]] || kill "$played" 2>/dev/null || true' EXIT
for _ in $(seq $((patience * 20))); do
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
# The recording as far as the game has written it (FILE.partial until the run ends).
recording="$out/window.jsonl.partial"

# The game time of the last frame in the recording (0 before the first).
game_time() {
  grep -o '^{"t":[0-9.e+-]*,"frame"' "$recording" 2>/dev/null | tail -n 1 |
    sed 's/^{"t":\([^,]*\),.*/\1/' | awk '{ print $1 + 0 }' || echo 0
}

# Waits until the recording holds at least COUNT lines matching PATTERN (fixed text), then until
# the game has played HOLD more game seconds past the frame that brought the last of them.
wait_for() {
  local what=$1 pattern=$2 count=$3 hold=$4 deadline=$((SECONDS + patience)) since
  until [[ $(grep -cF -- "$pattern" "$recording" 2>/dev/null || true) -ge $count ]]; do
    kill -0 "$played" 2>/dev/null || { echo "the game ended before it read $what"; cat "$out/game.log"; exit 1; }
    ((SECONDS < deadline)) || { echo "the game did not read $what in $patience s"; cat "$out/game.log"; exit 1; }
    sleep 0.05
  done
  since=$(grep -F -- "$pattern" "$recording" | sed -n "${count}p" | sed 's/^{"t":\([^,]*\),.*/\1/')
  until awk -v now="$(game_time)" -v since="$since" -v hold="$hold" 'BEGIN { exit !(now >= since + hold) }'; do
    kill -0 "$played" 2>/dev/null || { echo "the game ended $hold s after $what"; cat "$out/game.log"; exit 1; }
    ((SECONDS < deadline)) || { echo "the game did not play $hold s past $what in $patience s"; cat "$out/game.log"; exit 1; }
    sleep 0.05
  done
}

wid=""
for _ in $(seq $((patience * 20))); do
  wid=$(xdotool search --name IronSink 2>/dev/null | head -n 1 || true)
  [[ -n "$wid" ]] && break
  kill -0 "$played" 2>/dev/null || break
  sleep 0.05
done
[[ -n "$wid" ]] || { echo "no game window appeared"; cat "$out/game.log"; exit 1; }
# Past the black cover of the launch (gone with the first stage's build, a few frames in).
wait_for "its first frames" '"frame":10,' 1 1.0
# The window is 540 by 960; the game's y runs up from its bottom.
xdotool mousemove --window "$wid" 270 500 mousedown 1
wait_for "the press" '"pointer":"down"' 1 0.3
xdotool mousemove --window "$wid" 300 700
wait_for "the first move" '"x":300.0,"y":260.0' 1 0.4
xdotool mousemove --window "$wid" 200 800
wait_for "the second move" '"x":200.0,"y":160.0' 1 0.4
xdotool mouseup 1
wait_for "the release" '"pointer":"up"' 1 0.3
xdotool click 1
wait_for "the click" '"pointer":"up"' 2 0.5
kill -TERM "$played"
code=0
wait "$played" || code=$?
played=""
[[ $code -eq 0 ]] || { echo "the game ended with $code"; cat "$out/game.log"; exit 1; }
