#!/usr/bin/env bash
# The game built by two compilers plays the same game: the traces of headless autoplay runs are
# byte-identical, a recording made by either build replays on the other to the same trace, and
# `balance --play` gives the same rows. CI runs it on the gcc build and a clang build of the
# game (.ci/run).
# Usage: scripts/compiler_check.sh FIRST_BINARY SECOND_BINARY
set -euo pipefail
first=$(realpath "$1")
second=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export IRONSINK_RUN_DIR=$work/runs
failures=0
differ() {
  echo "compiler check: $1"
  failures=$((failures + 1))
}
same_file() {  # what, file of the first, file of the second
  if cmp -s "$2" "$3"; then
    echo "compiler check: $1: the same ($(wc -l <"$2") lines)"
  else
    differ "$1: the builds part at line $(cmp "$2" "$3" | sed -n 's/.* line \([0-9]*\).*/\1/p')"
    diff "$2" "$3" | head -n 6 || true
  fi
}
run() {  # binary, log name, arguments...
  local binary=$1 log=$2
  shift 2
  "$binary" "$@" >"$work/$log.log" 2>&1 || { cat "$work/$log.log"; echo "compiler check: $binary $* failed"; exit 1; }
}

# Autoplay runs: the default bot for 120 s (four stages), and a weak one that loses and retries.
for setup in "--seed 1 --seconds 120" "--seed 9 --autoplay-skill 0.1 --seconds 150"; do
  name=$(echo "$setup" | tr -c 'a-z0-9.' '_')
  for side in first second; do
    run "${!side}" "$side$name" --headless --autoplay $setup --trace "$work/$side$name.jsonl"
  done
  same_file "autoplay $setup" "$work/first$name.jsonl" "$work/second$name.jsonl"
done

# A recording made by each build, replayed by the other.
for maker in first second; do
  player=second
  [[ $maker == second ]] && player=first
  run "${!maker}" "rec_$maker" --headless --autoplay --seed 4 --seconds 90 \
    --record "$work/$maker.rec.jsonl" --trace "$work/$maker.rec_trace.jsonl"
  run "${!player}" "replay_$maker" --replay "$work/$maker.rec.jsonl" --trace "$work/$maker.replay_trace.jsonl"
  same_file "the $maker build's recording replayed by the $player build" \
    "$work/$maker.rec_trace.jsonl" "$work/$maker.replay_trace.jsonl"
done

# Plays of the balance tool.
for play in 6,0.1,9 6,0.05,9 3,0.3,4 9,0.2,2; do
  "$first" balance --play "$play" >"$work/play_first" 2>&1
  "$second" balance --play "$play" >"$work/play_second" 2>&1
  same_file "balance --play $play" "$work/play_first" "$work/play_second"
done

if ((failures > 0)); then
  echo "compiler check: $failures difference(s) between $first and $second"
  exit 1
fi
echo "compiler check: $first and $second play the same"
