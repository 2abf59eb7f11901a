#!/usr/bin/env bash
# Prints the job count for builds and test runs: $IRONSINK_JOBS (a whole number of 1 or more),
# or the number of cores when it is unset or empty. Stops with a message naming the bad value.
set -euo pipefail
jobs=${IRONSINK_JOBS:-}
if [[ -z "$jobs" ]]; then
  nproc
elif [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$jobs"
else
  echo "IRONSINK_JOBS must be a whole number of 1 or more (the build and test job count), not \"$jobs\"" >&2
  exit 2
fi
