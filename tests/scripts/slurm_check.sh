#!/usr/bin/env bash
# scripts/slurm_sweep.sh: first its refusals (a table of bad command lines, run everywhere),
# then a small sweep in four parts on a one-machine Slurm cluster of the test's own on
# 127.0.0.1 (munged, slurmctld and slurmd with their key, socket, configuration, state and logs
# in a temporary folder; every daemon it started is stopped at the end, also on failure), whose
# merged results.csv must equal the same sweep run in one process, byte for byte. A failing part
# must make --wait fail. The cluster part is skipped (77) where Slurm or munge is not installed
# or when not run as root (slurmd launches the jobs).
# Usage: tests/scripts/slurm_check.sh BUILD_DIR  (the game must be built there)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
game=$(realpath "$1/ironsink")
sweep=$here/scripts/slurm_sweep.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/ironsink-slurm.XXXXXX")
chmod 700 "$work"
pids=()
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  if ((${#pids[@]})) && [[ -n ${SLURM_CONF:-} ]]; then
    # The jobs first, so that no job step outlives its slurmd.
    scancel --full --quiet --user "$(id -un)" 2>/dev/null || true
    for _ in $(seq 50); do
      [[ -z $(squeue -h -o %i 2>/dev/null) ]] && break
      sleep 0.1
    done
  fi
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$p" 2>/dev/null && { echo "slurm check: pid $p did not stop; killed" >&2; kill -9 "$p" 2>/dev/null || true; }
    wait "$p" 2>/dev/null || true
  done
  # A job's process left by a job cut short works in $work (the sweeps are submitted from
  # there, and jobs start in the folder they were submitted from): ended by its pid.
  if [[ -d $work/spool ]]; then
    for d in /proc/[0-9]*; do
      cwd=$(readlink "$d/cwd" 2>/dev/null) || continue
      if [[ $cwd == "$work" || $cwd == "$work/"* ]]; then kill -9 "${d#/proc/}" 2>/dev/null || true; fi
    done
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "slurm check: $*" >&2; exit 1; }

# The refusals: each is one line naming what is wrong, exit status 2, and nothing submitted.
# A stand-in sbatch records any call, so that a refusal that still submits is caught.
mkdir -p "$work/bin" "$work/report" "$work/held/parts/part-1"
printf '#!/bin/sh\necho called >>"%s/sbatch_calls"\necho 1\n' "$work" >"$work/bin/sbatch"
chmod +x "$work/bin/sbatch"
touch "$work/not_a_game"
nobin=$work/nobin
mkdir -p "$nobin"
for tool in bash sed realpath ls mkdir cat head; do ln -s "$(command -v "$tool")" "$nobin/$tool"; done
refusals=(
  # PATH | arguments | words the message must hold
  "$work/bin:$PATH|$work/missing $work/report 4|does not exist"
  "$work/bin:$PATH|$work/not_a_game $work/report 4|not an executable"
  "$work/bin:$PATH|$game $work/no_report 4|$work/no_report does not exist"
  "$work/bin:$PATH|$game $work/report 0|not a whole number"
  "$work/bin:$PATH|$game $work/report four|not a whole number"
  "$work/bin:$PATH|$game $work/report|needs GAME REPORT N"
  "$work/bin:$PATH|$game $work/report 4 --out x|--out is set by this script"
  "$work/bin:$PATH|$game $work/report 4 --shard 1/2|--shard is set by this script"
  "$work/bin:$PATH|$game $work/held 4|earlier sweep's parts"
  "$work/bin:$PATH|--cpus-per-task 0 $game $work/report 4|--cpus-per-task 0"
  "$nobin|$game $work/report 4|sbatch is not installed"
)
for case in "${refusals[@]}"; do
  IFS='|' read -r path args words <<<"$case"
  rc=0
  # shellcheck disable=SC2086  # the arguments are split on spaces on purpose
  PATH=$path "$nobin/bash" "$sweep" $args >"$work/out" 2>"$work/err" || rc=$?
  ((rc == 2)) || fail "slurm_sweep.sh $args: exit $rc, not 2: $(cat "$work/out" "$work/err")"
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "slurm_sweep.sh $args: not one line: $(cat "$work/err")"
  grep -qF -- "$words" "$work/err" || fail "slurm_sweep.sh $args: '$words' not in: $(cat "$work/err")"
  [[ ! -e $work/sbatch_calls ]] || fail "slurm_sweep.sh $args: sbatch was called"
  [[ ! -e $work/report/parts ]] || fail "slurm_sweep.sh $args: the report folder was touched"
done
echo "slurm check: ${#refusals[@]} bad command lines refused"

for tool in munged slurmctld slurmd sbatch squeue scontrol sinfo scancel; do
  if ! command -v "$tool" >/dev/null; then
    echo "slurm check: $tool is not installed: the cluster part is skipped" \
      "(Debian: apt-get install munge slurmctld slurmd slurm-client)"
    exit 77
  fi
done
if (($(id -u) != 0)); then
  echo "slurm check: not run as root (slurmd launches the jobs as their users): the cluster part is skipped"
  exit 77
fi

# munged: a key of its own, made for this run, readable by its owner only, never printed.
mkdir -p "$work/munge"
chmod 700 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
socket=$work/munge/munge.socket
munged --foreground --force --key-file="$work/munge/munge.key" --socket="$socket" \
  --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" \
  --seed-file="$work/munge/munged.seed" >"$work/munge/munged.out" 2>&1 &
pids+=($!)

show_logs() {
  local f
  for f in "$work"/munge/munged.log "$work"/munge/munged.out "$work"/log/*.log "$work"/report/slurm/*.log; do
    [[ -f $f ]] && { echo "---- $f"; tail -n 40 "$f"; }
  done
  return 0
}
fail_logs() { show_logs >&2; fail "$@"; }
wait_for() {  # wait_for SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail_logs "$what within $seconds s"
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null || fail_logs "a daemon (pid $p) ended before $what"; done
    sleep 0.2
  done
}
wait_for 20 "munged did not make its socket" test -S "$socket"

# Two free ports from a high range: nothing answers on them on 127.0.0.1.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
while ((${#ports[@]} < 2)); do
  p=$((20000 + RANDOM % 40000))
  [[ " ${ports[*]} " == *" $p "* ]] && continue
  port_free "$p" && ports+=("$p")
done
node=$(hostname -s)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool" "$work/log" "$work/run"
export SLURM_CONF=$work/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=ironsink-check
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
ReturnToService=2
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/run/slurmctld.pid
SlurmdPidFile=$work/run/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=check Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -i -f "$SLURM_CONF" >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
ctld_up() { scontrol ping | grep -q UP; }
wait_for 30 "slurmctld did not answer" ctld_up
node_idle() { [[ $(sinfo -h -n "$node" -o %T) == idle ]]; }
wait_for 30 "the node did not become idle" node_idle
echo "slurm check: a one-machine cluster on 127.0.0.1 (ports ${ports[*]}, $cpus processors)"

sweep_args=(--stages 0,1 --skills 0,1 --seeds 2 --attempts 2)
"$game" balance "${sweep_args[@]}" -j 2 --out "$work/local" >"$work/local.log" 2>&1 ||
  { cat "$work/local.log"; fail "the local sweep failed"; }
start=$SECONDS
(cd "$work" && bash "$sweep" --wait "$game" "$work/report" 4 "${sweep_args[@]}") >"$work/sweep.log" 2>&1 ||
  { cat "$work/sweep.log"; fail_logs "the sweep on the cluster failed"; }
echo "slurm check: the sweep in 4 parts took $((SECONDS - start)) s: $(head -n 1 "$work/sweep.log")"
for i in 1 2 3 4; do
  [[ -s $work/report/parts/part-$i/results.csv ]] || fail_logs "part $i wrote no results.csv"
done
[[ -s $work/report/index.html && -s $work/report/report.json ]] || fail_logs "the merge wrote no page or no report.json"
tr -d ' \n' <"$work/report/report.json" | grep -q '"shards":\[1,2,3,4\]' ||
  fail "the merged report does not hold parts 1 to 4: $(cat "$work/report/report.json")"
cmp "$work/local/results.csv" "$work/report/results.csv" ||
  { diff "$work/local/results.csv" "$work/report/results.csv" | head -n 20; fail "the merged results.csv differs from the local sweep's"; }
# A single part's rows differ from the whole sweep's: the comparison above can tell them apart.
cmp -s "$work/local/results.csv" "$work/report/parts/part-1/results.csv" &&
  fail "part 1 alone equals the whole sweep; the sweep is too small to show a lost part"

# A part that fails (a stand-in game that exits 3) must fail --wait, and the merge, which can
# never run, is cancelled rather than left pending.
mkdir "$work/report2"
printf '#!/bin/sh\necho "a failing play" >&2\nexit 3\n' >"$work/failing_game"
chmod +x "$work/failing_game"
rc=0
(cd "$work" && bash "$sweep" --wait "$work/failing_game" "$work/report2" 2 "${sweep_args[@]}") \
  >"$work/sweep2.log" 2>&1 || rc=$?
((rc != 0)) || { cat "$work/sweep2.log"; fail_logs "--wait exited 0 although the parts failed"; }
[[ ! -e $work/report2/results.csv ]] || fail "a merged report was written from failed parts"
merge2=$(sed -n 's/.*merge job \([0-9]*\).*/\1/p' "$work/sweep2.log" | head -n 1)
[[ -n $merge2 ]] || fail "no merge job id printed: $(cat "$work/sweep2.log")"
state=$(scontrol show job "$merge2" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p')
[[ $state != PENDING ]] || fail "the merge job $merge2 of failed parts is left pending"
echo "slurm check: a failed part fails --wait (exit $rc) and its merge is $state"
