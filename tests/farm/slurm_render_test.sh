#!/usr/bin/env bash
# A shot on a one-machine Slurm cluster started for this test: 24 demo frames in 6 array
# tasks, one task requeued while it renders, and every frame byte-identical to a render of
# the same frames on this machine alone. Every daemon started here is stopped by its process
# id on the way out, also when the test fails.
# usage: slurm_render_test.sh INKRIDGE_PROGRAM SLURM_RENDER_SCRIPT
set -euo pipefail
program=$(realpath "$1")
submit=$(realpath "$2")

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "the one-machine cluster runs its daemons as root"
for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol sinfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs slurm-wlm and munge)"
done

T=$(mktemp -d)
chmod 0755 "$T"  # munged wants every folder above its socket searchable
pids=()
cleanup() {
  local status=$?
  [ ! -f "$T/munged.pid" ] || pids+=("$(cat "$T/munged.pid")")
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  if [ $status -ne 0 ]; then
    for log in "$T"/*.log "$T"/*.out "$T"/shot/*.log; do
      [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }
    done
  fi
  rm -rf "$T"
  exit $status
}
trap cleanup EXIT

# A port nothing listens on: a connection to it is refused.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}
cores=$(nproc)
memory=$(awk '/MemTotal/ {print int($2 / 1024 * 0.8)}' /proc/meminfo)

mungekey -c -k "$T/munge.key"
munged -S "$T/munge.sock" --key-file="$T/munge.key" --pid-file="$T/munged.pid" \
  --log-file="$T/munged.log" --seed-file="$T/munged.seed"
mkdir -p "$T/state" "$T/spool"
cat > "$T/slurm.conf" <<CONF
ClusterName=inkridgetest
SlurmctldHost=localhost
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$T/munge.sock,cred_expire=5
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
CommunicationParameters=NoInAddrAny
StateSaveLocation=$T/state
SlurmdSpoolDir=$T/spool
SlurmctldPidFile=$T/slurmctld.pid
SlurmdPidFile=$T/slurmd.pid
SlurmctldLogFile=$T/slurmctld.log
SlurmdLogFile=$T/slurmd.log
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MailProg=/bin/true
SchedulerParameters=sched_interval=1
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$cores RealMemory=$memory
PartitionName=debug Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$T/slurm.conf"
slurmctld -D -f "$SLURM_CONF" > "$T/ctld.out" 2>&1 & pids+=($!)
slurmd -D -f "$SLURM_CONF" > "$T/d.out" 2>&1 & pids+=($!)
for _ in $(seq 300); do sinfo -h -o %t 2>/dev/null | grep -q idle && break; sleep 0.1; done
sinfo -h -o %t | grep -q idle || { echo "the Slurm node did not come up"; exit 1; }

size=960x540
started=$(date +%s%N)
job=$("$submit" --program "$program" -o "$T/shot/lines_####.png" --frames 1-24 --tasks 6 \
  --logs "$T/shot" -- --size "$size")
[[ "$job" =~ ^[0-9]+$ ]] || { echo "slurm-render printed '$job', not a job id"; exit 1; }

# Requeue the first task caught with some but not all of its four frames written.
frame_file() { printf '%s/shot/lines_%04d.png' "$T" "$1"; }
requeued=""
for _ in $(seq 3000); do
  for task in 1 2 3 4 5 6; do
    first=$(( (task - 1) * 4 + 1 ))
    if [ -f "$(frame_file $first)" ] && [ ! -f "$(frame_file $((first + 3)))" ]; then
      scontrol requeue "${job}_${task}" && requeued=$task
      break 2
    fi
  done
  [ -n "$(squeue -h -j "$job" 2>/dev/null)" ] || break
  sleep 0.02
done
[ -n "$requeued" ] || { echo "no task was caught half-way to requeue"; exit 1; }
echo "requeued task $requeued of job $job"

for _ in $(seq 1200); do
  [ -n "$(squeue -h -j "$job" 2>/dev/null)" ] || break
  sleep 0.25
done
[ -z "$(squeue -h -j "$job")" ] || { echo "the job array did not finish"; exit 1; }
farm_ms=$(( ($(date +%s%N) - started) / 1000000 ))
scontrol show job "${job}_${requeued}" | grep -q "Restarts=1" ||
  { echo "task $requeued did not run again"; scontrol show job "${job}_${requeued}"; exit 1; }

started=$(date +%s%N)
(cd "$T" && "$program" render -q --size "$size" --frames 1-24 -o "$T/alone_####.png")
alone_ms=$(( ($(date +%s%N) - started) / 1000000 ))

count=$(find "$T/shot" -name 'lines_*.png' | wc -l)
[ "$count" -eq 24 ] || { echo "$count pictures instead of 24"; exit 1; }
[ -z "$(find "$T/shot" -name '.*partial*')" ] || { echo "temporary files were left"; exit 1; }
for frame in $(seq 24); do
  cmp "$(frame_file "$frame")" "$(printf '%s/alone_%04d.png' "$T" "$frame")"
done
echo "farm: ${farm_ms} ms for 24 frames in 6 tasks (one requeued); one render alone: ${alone_ms} ms"
