#!/usr/bin/env bash
# The balance sweep on a Slurm cluster: an array job of N tasks, task I playing part I of N
# (`ironsink balance --shard I/N`) into REPORT/parts/part-I, and a merge job that waits for
# every task to succeed (--dependency=afterok) and writes the merged report into REPORT.
# The game's build and REPORT must be on storage every node sees, at the same paths.
#
# Usage: scripts/slurm_sweep.sh [options] GAME REPORT N [BALANCE_OPTIONS...]
#   GAME              the built ironsink executable (its assets are found from it, as locally)
#   REPORT            an existing folder for the report; REPORT/parts must be absent or empty
#   N                 the number of parts (array tasks)
#   BALANCE_OPTIONS   the sweep's options (--skills, --seeds, --stages, --attempts, -j, ...)
# Options:
#   --cpus-per-task C   processors per task (sbatch --cpus-per-task; default 1); each task
#                       plays C plays at once unless the balance options give -j
#   --sbatch ARG        one more argument for both sbatch calls (e.g. --sbatch --partition=big);
#                       may be repeated
#   --wait              wait for the merge job to end and exit with its status (1 if a part
#                       failed, so the merge can never run)
# Prints the array job's id and the merge job's id. The job scripts and their logs are kept in
# REPORT/slurm/. Bad arguments: one line, exit status 2, nothing submitted.
set -euo pipefail
me=slurm_sweep.sh
die() { echo "$me: $*" >&2; exit 2; }
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }

wait_merge=0
cpus=1
sbatch_args=()
while (($#)); do
  case $1 in
    --wait) wait_merge=1; shift ;;
    --cpus-per-task)
      (($# >= 2)) || die "--cpus-per-task needs a number"
      [[ $2 =~ ^[1-9][0-9]*$ ]] || die "--cpus-per-task $2 is not a whole number of 1 or more"
      cpus=$2; shift 2 ;;
    --sbatch)
      (($# >= 2)) || die "--sbatch needs an argument for sbatch"
      sbatch_args+=("$2"); shift 2 ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
    -*) die "unknown option $1 (before GAME; --help lists the options)" ;;
    *) break ;;
  esac
done
(($# >= 3)) || die "needs GAME REPORT N (--help lists the options)"
game=$1 report=$2 parts=$3
shift 3
balance_args=("$@")

[[ -e $game ]] || die "the game $game does not exist; build it first (bash scripts/build.sh build)"
[[ -f $game && -x $game ]] || die "the game $game is not an executable file"
[[ -d $report ]] || die "the report folder $report does not exist; make it on storage the nodes share"
[[ -w $report ]] || die "the report folder $report cannot be written"
[[ $parts =~ ^[1-9][0-9]*$ ]] || die "the number of parts $parts is not a whole number of 1 or more"
command -v sbatch >/dev/null || die "sbatch is not installed here (Debian: apt-get install slurm-client)"
for a in "${balance_args[@]}"; do
  case $a in
    --out | --out=* | --shard | --shard=* | --merge | --merge=* | --play | --play=*)
      die "the balance option $a is set by this script; leave it out" ;;
  esac
done
game=$(realpath "$game")
report=$(realpath "$report")
if [[ -d $report/parts ]] && [[ -n $(ls -A "$report/parts") ]]; then
  die "$report/parts holds an earlier sweep's parts; remove it or name another report folder"
fi

jobs_given=0
for a in "${balance_args[@]}"; do
  case $a in -j | -j* | --jobs | --jobs=*) jobs_given=1 ;; esac
done
((jobs_given)) || balance_args+=(-j "$cpus")

mkdir -p "$report/parts" "$report/slurm"
# The job scripts, written out so that what each task runs can be read afterwards.
quoted=$(printf ' %q' "${balance_args[@]}")
{
  echo '#!/usr/bin/env bash'
  echo 'set -euo pipefail'
  echo "exec $(printf %q "$game") balance$quoted \\"
  echo "  --shard \"\$SLURM_ARRAY_TASK_ID/$parts\" --out $(printf %q "$report/parts")/part-\"\$SLURM_ARRAY_TASK_ID\""
} >"$report/slurm/part.sh"
merge_dirs=""
for ((i = 1; i <= parts; ++i)); do merge_dirs+=" $(printf %q "$report/parts/part-$i")"; done
{
  echo '#!/usr/bin/env bash'
  echo 'set -euo pipefail'
  echo "# balance --out refuses a folder holding other files (REPORT holds parts/ and slurm/):"
  echo "# the merge is written into a folder of its own and its files moved into REPORT."
  echo "merged=$(printf %q "$report/slurm/merged")"
  echo 'rm -rf "$merged"'
  echo "$(printf %q "$game") balance --merge$merge_dirs --out \"\$merged\""
  echo "for f in results.csv index.html report.json; do mv -f \"\$merged/\$f\" $(printf %q "$report")/; done"
  echo 'rmdir "$merged"'
} >"$report/slurm/merge.sh"

submit() {
  local out
  out=$(sbatch --parsable "${sbatch_args[@]}" "$@") || { echo "$me: sbatch failed" >&2; exit 1; }
  echo "${out%%;*}"
}
array_job=$(submit --job-name=ironsink-balance --array="1-$parts" --cpus-per-task="$cpus" \
  --output="$report/slurm/part-%a.log" "$report/slurm/part.sh")
merge_job=$(submit --job-name=ironsink-balance-merge --dependency="afterok:$array_job" \
  --output="$report/slurm/merge.log" "$report/slurm/merge.sh")
echo "array job $array_job (parts 1 to $parts), merge job $merge_job; report in $report"

((wait_merge)) || exit 0
command -v scontrol >/dev/null || { echo "$me: --wait needs scontrol (slurm-client)" >&2; exit 1; }
# The merge job's state, read from the controller until it ends. A merge whose parts failed
# stays pending for ever (DependencyNeverSatisfied): it is cancelled and counts as failed.
while :; do
  info=$(scontrol show job "$merge_job" 2>&1) || { echo "$me: scontrol: $info" >&2; exit 1; }
  state=$(sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' <<<"$info" | head -n 1)
  reason=$(sed -n 's/.*Reason=\([^ ]*\).*/\1/p' <<<"$info" | head -n 1)
  case $state in
    COMPLETED) echo "$me: the merge job $merge_job completed; report in $report"; exit 0 ;;
    PENDING)
      if [[ $reason == DependencyNeverSatisfied ]]; then
        scancel "$merge_job" 2>/dev/null || true
        echo "$me: a part failed (array job $array_job), so the merge job $merge_job was cancelled;" \
          "logs in $report/slurm/" >&2
        exit 1
      fi ;;
    RUNNING | CONFIGURING | COMPLETING | SUSPENDED | REQUEUED | RESIZING | "") ;;
    *)
      code=$(sed -n 's/.* ExitCode=\([0-9]*\).*/\1/p' <<<"$info" | head -n 1)
      echo "$me: the merge job $merge_job ended $state (exit $code); logs in $report/slurm/" >&2
      exit $((code > 0 ? code : 1)) ;;
  esac
  sleep 1
done
