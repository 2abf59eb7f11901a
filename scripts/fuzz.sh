#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ and fuzzes each for SECONDS,
# JOBS targets at a time (default: the machine's cores). New inputs go to build-fuzz/corpus/
# (seeded from fuzz/corpus, assets/ and tests/data); a finding is saved as
# build-fuzz/findings/<target>/crash-* and fails the run: copy it into fuzz/corpus/<target>/ once
# fixed, so that every test run replays it.
# Usage: scripts/fuzz.sh SECONDS [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: scripts/fuzz.sh SECONDS [JOBS]}
jobs=${2:-$(nproc)}
dir=${IRONSINK_FUZZ_DIR:-$here/build-fuzz}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; install the Debian packages clang and libclang-rt-dev" >&2
  exit 2
fi
if [[ ! -f "$dir/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIRONSINK_FUZZ=ON -DIRONSINK_BENCHMARKS=OFF >/dev/null
fi
cmake "$dir" >/dev/null  # picks up new targets
cmake --build "$dir" --target fuzzers --parallel "$jobs"
mapfile -t targets <"$dir/fuzz_targets.txt"

run_one() {
  local t=$1
  mkdir -p "$dir/corpus/$t" "$dir/findings/$t" "$dir/logs"
  local seed seeds=()
  # libFuzzer takes folders only: single seed files are copied into the working corpus.
  while read -r seed; do
    if [[ -d "$seed" ]]; then seeds+=("$seed"); elif [[ -f "$seed" ]]; then cp "$seed" "$dir/corpus/$t/"; fi
  done <"$dir/fuzz_seeds/$t.txt"
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$here/fuzz/dict/$t.dict" -artifact_prefix="$dir/findings/$t/" \
    "$dir/corpus/$t" "${seeds[@]}" >"$dir/logs/$t.log" 2>&1
}

failed=0
running=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} found a fault; see $dir/logs/${names[$i]}.log and $dir/findings/${names[$i]}/" >&2
    failed=1
  fi
done
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/logs/$t.log" | awk '{print $2}' || true)
  per_second=$(grep -o 'exec/s: [0-9]*' "$dir/logs/$t.log" | tail -1 | awk '{print $2}' || true)
  printf 'fuzz: %-18s %12s executions  %8s exec/s\n' "$t" "${runs:-?}" "${per_second:-?}"
done
exit $failed
