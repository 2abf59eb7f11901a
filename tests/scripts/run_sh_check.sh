#!/usr/bin/env bash
# run.sh without a display, as a new user meets it: --help and --version pass through; a run
# keeps the user's trace and picture beside its own, writes into a run folder of its own, leaves
# other files alone, and takes one distinct picture per moment.
# Usage: tests/scripts/run_sh_check.sh BUILD_DIR  (the game must be built there)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export IRONSINK_BUILD_DIR=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ironsink-run-sh.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "run.sh check: $*" >&2; exit 1; }
cd "$work"
run() { env -u DISPLAY -u WAYLAND_DISPLAY bash "$here/run.sh" "$@" 2>"$work/stderr.log"; }

run --help >help.txt || fail "--help exited $?"
grep -q -- '--headless' help.txt || fail "--help printed no usage"
grep -q 'Traceback' help.txt "$work/stderr.log" && fail "--help ended in a traceback"
[[ "$(run --version)" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed more than the version"

mkdir runs
printf 'not run.sh'"'"'s' >runs/holiday.png
export IRONSINK_RUN_DIR=$work/runs
run --headless --seconds 35 --trace my_trace.jsonl --screenshot mine.png --at 5 >out.txt ||
  { cat out.txt "$work/stderr.log"; fail "a headless run exited $?"; }
[[ "$(cat runs/holiday.png)" == "not run.sh's" ]] || fail "a file run.sh did not write was touched"
grep -q 'stage 1 (index 0) started' out.txt || fail "no summary from the user's trace: $(cat out.txt)"
[[ -s my_trace.jsonl ]] || fail "the user's trace was not written"
grep -q "mine.png (5.00 s)" out.txt ||
  fail "the user's picture is not in the list: $(cat out.txt) $(cat runs/*/screenshots.log 2>/dev/null)"
[[ -s mine.png ]] || fail "the user's picture was not taken"
folders=(runs/*/)
((${#folders[@]} == 1)) || fail "expected one run folder, found ${#folders[@]}"
shots=("${folders[0]}"*.png)
((${#shots[@]} >= 3)) || fail "only ${#shots[@]} pictures in ${folders[0]}"
for shot in "${shots[@]}"; do
  grep -q "$shot" out.txt || fail "$shot is not in the list"
done
dupes=$(md5sum "${shots[@]}" mine.png | awk '{print $1}' | sort | uniq -d | wc -l)
((dupes == 0)) || fail "two moments gave the same picture: $(md5sum "${shots[@]}")"
echo "run.sh check: passed (${#shots[@]} distinct pictures in ${folders[0]})"
