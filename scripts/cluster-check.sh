#!/usr/bin/env bash
# Runs the recipes of docs/across-machines.md for real, on this machine only (loopback addresses):
# a private sshd serving two GNU parallel nodes, and a one-node Slurm cluster (munged, slurmctld,
# slurmd) in a temporary folder. Both export 2,000 generated jobs, one of them broken, from the
# Debian package this script builds and installs; one Slurm array task is cancelled part-way.
# Every PDF must come out once and byte-identical to a single-machine run.
#
#   scripts/cluster-check.sh [BUILD_DIR]      (default build; run as root)
#
# The recipes are that page's code blocks marked <!-- cluster-check: NAME -->, run as they
# stand with /shared pointing at the engine's folder here. Everything started is stopped by its
# process id, and the package removed again, on every way out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# Every run here, local, over ssh and under Slurm, prints the sample company settings, named
# explicitly (the installed package's own are marked as samples and refused).
export BILLPRINT_CONFIG=$root/samples/billprint.conf
build=${1:-$root/build}
[ -f "$build/CMakeCache.txt" ] || { echo "cluster-check: no build in $build: run scripts/test.sh first" >&2; exit 1; }
build=$(cd "$build" && pwd)
recipes_page=$root/docs/across-machines.md
job_count=2000
print_date=20090305
broken_line=1000   # the job of this line of jobs.list is broken; its slice is not the cancelled one

say() { printf 'cluster-check: %s\n' "$*"; }
fail() { printf 'cluster-check: FAILED: %s\n' "$*" >&2; exit 1; }
now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

[ "$(id -u)" -eq 0 ] || fail "run as root: it installs the package and starts sshd, munged and Slurm"
bash "$root/scripts/install-deps.sh" cluster
for tool in parallel sshd munged slurmctld slurmd sbatch dpkg-shlibdeps lintian; do
  PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null || fail "$tool missing: run scripts/install-deps.sh cluster"
done

# ---------------------------------------------------------------- clean-up on every way out
work=$(mktemp -d /tmp/billprint-cluster.XXXXXX)
check_start=$(now)
pids=()               # daemons, stopped in reverse order
step=""               # process group of the step that runs now
slurm_job=""
package_installed=0
made_sshd_dir=0

stop_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  set +e
  ((status == 0)) || say "stopping what the check started"
  if [ -n "$step" ]; then
    kill -TERM -- "-$step" 2>/dev/null
    wait "$step" 2>/dev/null
  fi
  if [ -n "$slurm_job" ] && [ -n "${SLURM_CONF:-}" ]; then
    scancel "$slurm_job" 2>/dev/null
    for _ in $(seq 100); do [ -z "$(squeue -h -j "$slurm_job" 2>/dev/null)" ] && break; sleep 0.1; done
  fi
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  if ((package_installed)); then
    apt-get purge -y -qq billprint-export >/dev/null 2>&1 || say "could not remove the billprint-export package"
  fi
  ((made_sshd_dir)) && rmdir /run/sshd 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts a daemon in the foreground of a background job and remembers its process id.
start() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 &
  pids+=($!)
}

pdfs_in() { find "$1" -maxdepth 1 -name '*.pdf' -printf '%f\n' 2>/dev/null; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# wait_for SECONDS WHAT COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local tries=$((limit * 10))
  until "$@" >/dev/null 2>&1; do
    ((--tries > 0)) || fail "$what did not come up in ${limit} s"
    sleep 0.1
  done
}

# ------------------------------------------------ the recipes of docs/across-machines.md
# recipe NAME SHARED: the code block after <!-- cluster-check: NAME -->, /shared made SHARED.
recipe() {
  local text
  text=$(awk -v mark="<!-- cluster-check: $1 -->" '
    $0 == mark { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$recipes_page")
  [ -n "$text" ] || fail "docs/across-machines.md has no recipe marked cluster-check: $1"
  printf '%s\n' "$text" | sed "s#/shared\\b#${2:-/shared}#g"
}

# long_step COMMAND...: runs a step in a process group of its own, so a signal to this script ends
# it at once (the trap stops the whole group) instead of after it.
long_step() {
  setsid "$@" &
  step=$!
  local status=0
  wait "$step" || status=$?
  step=""
  return "$status"
}

# run_recipe NAME SHARED: runs the recipe with bash inside SHARED; its exit status is returned.
run_recipe() {
  long_step env -C "$2" bash -o pipefail -c "$(recipe "$1" "$2")"
}

# apt_recipe NAME: the package's install or remove recipe, in the build folder; never interrupted
# half-way by a process-group kill.
apt_recipe() {
  (cd "$build" && DEBIAN_FRONTEND=noninteractive bash -o pipefail -c "$(recipe "$1")")
}

# ---------------------------------------------------------------- package
say "building the Debian packages"
rm -f "$build"/billprint*_*.deb
long_step cmake --build "$build" --target package >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "package build"; }
deb=$(ls "$build"/billprint-export_*.deb)
desktop_deb=$(ls "$build"/billprint_*.deb)
lintian_out=$(lintian "$deb" "$desktop_deb" 2>&1 | grep -v 'root privileges' || true)
! grep -q '^E:' <<<"$lintian_out" || fail "lintian: $lintian_out"
[ -z "$lintian_out" ] || say "lintian: $lintian_out"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6gui6' <<<"$depends" || fail "the exporter's package declares no Qt dependency: $depends"
! grep -q -E 'libqt6widgets|libqt6printsupport|libcups' <<<"$depends" ||
  fail "the exporter's package depends on the desktop: $depends"
dpkg-deb -f "$desktop_deb" Depends | grep -q 'libcups2' || fail "the billprint package declares no CUPS dependency"
for package in billprint billprint-export; do
  dpkg -s "$package" >/dev/null 2>&1 && fail "a $package package is installed already; remove it first"
done
export APT_CONFIG=$work/apt.conf
printf 'APT::Get::Assume-Yes "true";\nDPkg::Lock::Timeout "300";\n' >"$APT_CONFIG"
package_installed=1
apt_recipe install >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt install of the package"; }
[ "$(command -v billprint-export)" = /usr/bin/billprint-export ] || fail "billprint-export is not /usr/bin/billprint-export"
[ ! -e /usr/bin/BillPrintOrvel ] || fail "the exporter's package installed /usr/bin/BillPrintOrvel"
desktop_contents=$(dpkg-deb -c "$desktop_deb")
grep -q ' \./usr/bin/BillPrintOrvel$' <<<"$desktop_contents" || fail "the billprint package holds no BillPrintOrvel"
contents=$(dpkg-deb -c "$deb")
for page in billprint-export billprint-not-exported; do
  installed=/usr/share/man/man1/$page.1.gz
  grep -q " \.$installed\$" <<<"$contents" || fail "the package holds no manual page for $page"
  # A dpkg path-exclude (slim container images) may keep manual pages off the disk.
  [ ! -e "$installed" ] || man -w "$page" >/dev/null 2>&1 || fail "man does not find $page"
done
say "installed $(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"

# ---------------------------------------------------------------- jobs and the reference run
python3 "$root/bench/gen-jobs.py" "$work/jobs" "$job_count" >/dev/null
start=$(now)
long_step "$build/billprint-export" -o "$work/reference" --print-date "$print_date" "$work"/jobs/*.txt 2>"$work/reference.log" ||
  { cat "$work/reference.log" >&2; fail "single-machine run"; }
single_time=$(seconds_since "$start")
[ "$(pdfs_in "$work/reference" | wc -l)" -eq "$job_count" ] || fail "single-machine run: not $job_count PDFs"
say "single machine (build/billprint-export, -j $(nproc)): $job_count jobs in $single_time s"

# prepare_shared DIR: the shared folder of one engine, its spool listed by the page's recipe.
prepare_shared() {
  mkdir -p "$1"
  cp -r "$work/jobs" "$1/spool"
  local clashes
  clashes=$(run_recipe list "$1") || fail "list recipe"
  [ -z "$clashes" ] || fail "list recipe reports clashing names: $clashes"
  [ "$(wc -l <"$1/jobs.list")" -eq "$job_count" ] || fail "jobs.list does not hold $job_count jobs"
}

# break_job DIR: breaks one amount of a job in place and prints the job file's path.
break_job() {
  local job
  job=$(sed -n "${broken_line}p" "$1/jobs.list")
  python3 - "$job" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().split(b"\r\n")
fields = lines[5].split(b'","')
fields[5] = b"12x.45"
lines[5] = b'","'.join(fields)
open(path, "wb").write(b"\r\n".join(lines))
PY
  printf '%s\n' "$job"
}

repair_job() { cp "$work/jobs/$(basename "$1")" "$1"; }

# named_jobs LOG...: the job files that stderr lines name, sorted.
named_jobs() {
  awk -F': ' 'NF > 1 { print $1 }' "$@" | grep -Fx -f "$shared/jobs.list" | sort -u || true
}

# snapshot DIR: one line per PDF, name and inode: a rebuilt PDF is renamed into place, new inode.
snapshot() { find "$1" -maxdepth 1 -name '*.pdf' -printf '%f %i\n' | sort; }
changed_since() { comm -13 "$1" <(snapshot "$2") | cut -d' ' -f1; }
pdf_names_of() { sed 's#.*/##; s#\.[^.]*$#.pdf#' | sort; }

# check_output DIR ENGINE: every job once, byte-identical to the single-machine run, no scratch.
check_output() {
  local differences
  differences=$(diff -rq "$work/reference" "$1/out" 2>&1) || fail "$2: output differs from the single-machine run:
$(printf '%s\n' "$differences" | head -5)"
  [ -z "$(find "$1" -name '.billprint-export-*')" ] || fail "$2: a scratch folder was left behind"
}

# rerun_failed DIR ENGINE BROKEN: repairs the broken job and runs the page's rerun recipe, which
# must rebuild just the jobs the logs name.
rerun_failed() {
  local dir=$1 engine=$2 broken=$3 before=$work/$2.before-failed start expected
  repair_job "$broken"
  expected=$(named_jobs "$dir"/export*.log | pdf_names_of)
  snapshot "$dir/out" >"$before"
  start=$(now)
  run_recipe rerun-failed "$dir" || fail "$engine: rerun recipe failed: $(cat "$dir"/rerun.log)"
  rerun_time=$(seconds_since "$start")
  [ "$(changed_since "$before" "$dir/out")" = "$expected" ] ||
    fail "$engine: the rerun rebuilt other jobs than the logs name: $(changed_since "$before" "$dir/out" | head -5)"
}

# ---------------------------------------------------------------- GNU parallel over ssh
say "GNU parallel: sshd on 127.0.0.1"
ssh_dir=$work/ssh
mkdir -m 700 "$ssh_dir"
ssh_port=$(free_port)
ssh-keygen -q -t ed25519 -N '' -C billprint-check-host -f "$ssh_dir/host_key"
ssh-keygen -q -t ed25519 -N '' -C billprint-check-client -f "$ssh_dir/client_key"
cp "$ssh_dir/client_key.pub" "$ssh_dir/authorized_keys"
cat >"$ssh_dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:$ssh_port
HostKey $ssh_dir/host_key
PidFile $ssh_dir/sshd.pid
AuthorizedKeysFile $ssh_dir/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
MaxStartups 20
SetEnv BILLPRINT_CONFIG=$BILLPRINT_CONFIG
EOF
{
  for node in node-a node-b; do
    printf 'Host %s\n  HostName 127.0.0.1\n  Port %s\n  User root\n' "$node" "$ssh_port"
    printf '  IdentityFile %s\n  IdentitiesOnly yes\n  HostKeyAlias billprint-check\n' "$ssh_dir/client_key"
    printf '  UserKnownHostsFile %s\n  StrictHostKeyChecking yes\n  BatchMode yes\n' "$ssh_dir/known_hosts"
  done
} >"$ssh_dir/config"
printf 'billprint-check %s\n' "$(cut -d' ' -f1,2 "$ssh_dir/host_key.pub")" >"$ssh_dir/known_hosts"
if [ ! -d /run/sshd ]; then mkdir -m 755 /run/sshd; made_sshd_dir=1; fi
start "$work/sshd.log" /usr/sbin/sshd -D -e -f "$ssh_dir/sshd_config"
wait_for 10 sshd ssh -F "$ssh_dir/config" node-a true
export PARALLEL_SSH="ssh -F $ssh_dir/config"
mkdir "$work/home"   # parallel keeps its own files under HOME

shared=$work/parallel
prepare_shared "$shared"
broken=$(break_job "$shared")
printf 'root@node-a\nroot@node-b\n' >"$shared/nodes.txt"
start=$(now)
HOME=$work/home run_recipe parallel "$shared" && fail "parallel: the run with a broken job reported success"
parallel_time=$(seconds_since "$start")
[ "$(named_jobs "$shared/export.log")" = "$broken" ] ||  # then the rerun rebuilds just that job
  fail "parallel: the failure lines do not name just $broken: $(cat "$shared/export.log")"
rerun_failed "$shared" parallel "$broken"
check_output "$shared" parallel
say "GNU parallel, 2 ssh nodes: $job_count jobs in $parallel_time s; the repaired job rerun in $rerun_time s"

# ---------------------------------------------------------------- Slurm
say "Slurm: munged, slurmctld, slurmd on 127.0.0.1"
slurm_dir=$work/slurm
mkdir -p "$slurm_dir/state" "$slurm_dir/spool" "$work/munge"
chmod 711 "$work/munge"   # the socket is reached through it
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
start "$work/munged.log" munged -F --force --socket="$work/munge/munge.socket" \
  --key-file="$work/munge/munge.key" --pid-file="$work/munge/munged.pid" \
  --log-file="$work/munge/munged.log" --seed-file="$work/munge/munged.seed"
wait_for 10 munged test -S "$work/munge/munge.socket"

cat >"$slurm_dir/slurm.conf" <<EOF
ClusterName=billprint-check
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$slurm_dir/state
SlurmdSpoolDir=$slurm_dir/spool
SlurmctldPidFile=$slurm_dir/slurmctld.pid
SlurmdPidFile=$slurm_dir/slurmd.pid
SlurmctldLogFile=$slurm_dir/slurmctld.log
SlurmdLogFile=$slurm_dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SchedulerParameters=sched_interval=2
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
KillWait=10
NodeName=node1 NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=check Nodes=node1 Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$slurm_dir/slurm.conf
start "$slurm_dir/slurmctld.out" slurmctld -D -i
start "$slurm_dir/slurmd.out" slurmd -D -N node1
node_idle() { sinfo -h -n node1 -o %t | grep -qx idle; }
wait_for 30 "the Slurm node" node_idle

shared=$work/slurm-shared
prepare_shared "$shared"
broken=$(break_job "$shared")
recipe sbatch "$shared" >"$shared/export.sbatch"
tasks=$(recipe submit | sed -n 's/.*--array=0-\([0-9]*\).*/\1/p')
tasks=$((tasks + 1))
# The page's slice rerun names the slice count and the slice that died: n=N k=K.
read -r slices cancelled < <(recipe rerun-slice | sed -n 's/^n=\([0-9]*\) k=\([0-9]*\).*/\1 \2/p') || true
[ "${slices:-}" = "$tasks" ] || fail "the slice rerun of docs/across-machines.md is not for the $tasks tasks it submits"
awk -v n="$tasks" -v k="$cancelled" '(NR - 1) % n == k' "$shared/jobs.list" | pdf_names_of >"$work/slice.pdfs"
[ $(((broken_line - 1) % tasks)) -ne "$cancelled" ] || fail "the broken job is in the slice that is cancelled"

start=$(now)
submitted=$(run_recipe submit "$shared") || fail "sbatch: $submitted"
slurm_job=$(sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p' <<<"$submitted")
[ -n "$slurm_job" ] || fail "sbatch: $submitted"
slice_done() { pdfs_in "$shared/out" | grep -cFx -f "$work/slice.pdfs" || true; }
array_running() { [ -n "$(squeue -h -j "$slurm_job")" ]; }
deadline=$((SECONDS + 600))
while [ "$(slice_done)" -lt 20 ]; do
  ((SECONDS < deadline)) || fail "slurm: task $cancelled wrote no documents in 600 s"
  array_running || fail "slurm: the array ended before task $cancelled wrote documents: $(cat "$shared"/export-*.log)"
  sleep 0.05
done
scancel "${slurm_job}_$cancelled"
while array_running; do
  ((SECONDS < deadline)) || fail "slurm: the array did not end in 600 s"
  sleep 0.2
done
slurm_time=$(seconds_since "$start")
slurm_job=""

pdfs_in "$shared/out" | grep -Fx -f "$work/slice.pdfs" | sort >"$work/slice.done" || true
unfinished=$(comm -23 "$work/slice.pdfs" "$work/slice.done" | wc -l)
((unfinished > 0)) || fail "slurm: task $cancelled finished before it was cancelled"
say "Slurm: task $cancelled cancelled with $unfinished of its $(wc -l <"$work/slice.pdfs") jobs not done"
for ((task = 0; task < tasks; task++)); do
  ((task != cancelled)) || continue
  expected=""
  ((task != (broken_line - 1) % tasks)) || expected=$broken
  [ "$(named_jobs "$shared/export-$task.log")" = "$expected" ] ||
    fail "slurm: export-$task.log does not name just the broken job: $(head -3 "$shared/export-$task.log")"
done

# The cancelled task's log may name the jobs it was on; none of another slice.
comm -13 "$work/slice.pdfs" <(named_jobs "$shared/export-$cancelled.log" | pdf_names_of) | grep . &&
  fail "slurm: export-$cancelled.log names jobs of other slices"
say "Slurm: task $cancelled's log ends: $(tail -n 1 "$shared/export-$cancelled.log")"

snapshot "$shared/out" >"$work/slurm.before-slice"
start=$(now)
run_recipe rerun-slice "$shared" || fail "slurm: the slice rerun failed: $(cat "$shared/rerun-$cancelled.log")"
slice_time=$(seconds_since "$start")
[ "$(changed_since "$work/slurm.before-slice" "$shared/out")" = "$(comm -23 "$work/slice.pdfs" "$work/slice.done")" ] ||
  fail "slurm: the slice rerun did not rebuild exactly the unfinished jobs of task $cancelled"
rerun_failed "$shared" slurm "$broken"
check_output "$shared" slurm
say "Slurm, $tasks array tasks on a 2-CPU node: $slurm_time s with task $cancelled cancelled;" \
  "its $unfinished unfinished jobs rerun in $slice_time s; the repaired job in $rerun_time s"

# ---------------------------------------------------------------- done
apt_recipe remove >"$work/apt-remove.log" 2>&1 || { cat "$work/apt-remove.log" >&2; fail "apt remove"; }
# The sample settings stay behind a remove, as a conffile does: gone with the check.
dpkg --purge billprint-export >/dev/null 2>&1 || say "could not purge the billprint-export package"
package_installed=0
[ ! -e /usr/bin/billprint-export ] || fail "apt remove left /usr/bin/billprint-export behind"
say "wall times for $job_count jobs: single machine $single_time s, GNU parallel $parallel_time s, Slurm $slurm_time s"
say "passed in $(seconds_since "$check_start") s"
