#!/usr/bin/env bash
# Whole-program benchmark of billprint-export: N typical statements (a customer, 5 holdings,
# 20 transactions) with -j 2, and one statement of 10,000 transactions.
#
#   bench/export-bench.sh [N] [BUILD_DIR]      (defaults: 1000, build)
#
# Prints documents per second, milliseconds per page, peak memory, the same batch as PDF/A and in a
# CFF face (Noto CJK) against the plain one, the sample files' sizes against Qt's writer (from
# build/bench/reports_bench) and the large statement's seconds, each beside its target. Peak
# memory is the whole batch (the batch process and its workers together), sampled from /proc,
# and the largest single process from GNU time.
#
# The cost of flushing every output to disk before it is renamed: the typical batch runs with
# a small LD_PRELOAD library (built here with cc) that times each fsync, so the figure is the
# time spent waiting for the disk, whatever else the machine runs. The batch writes below
# TMPDIR, which must be on a real disk for this figure (on tmpfs, flushing costs nothing).
set -euo pipefail

count=${1:-1000}
build=${2:-build}
here=$(cd "$(dirname "$0")" && pwd)
# The sample company settings, named explicitly: their sample values are allowed here.
export BILLPRINT_CONFIG=${BILLPRINT_CONFIG:-$here/../samples/billprint.conf}
program="$build/billprint-export"
workers=2
[ -x "$program" ] || { echo "export-bench: $program not found; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "export-bench: /usr/bin/time missing (Debian package 'time')" >&2; exit 1; }
command -v cc >/dev/null || { echo "export-bench: cc missing, needed for the no-flush shim" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/gen-jobs.py" "$work/jobs" "$count"
python3 "$here/gen-jobs.py" "$work/large" 1 --transactions 10000 --prefix large

# Largest resident memory of a process and all its descendants together while it runs, in kB;
# one light sampler, so the measurement takes little from the two cores it measures.
watch_memory() {
    python3 - "$1" <<'PY'
import os, sys, time
root, peak = int(sys.argv[1]), 0
def rss(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            own = next((int(l.split()[1]) for l in status if l.startswith("VmRSS")), 0)
        kids = []
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as children:
                kids += [int(k) for k in children.read().split()]
        return own + sum(rss(k) for k in kids)
    except (OSError, StopIteration):
        return 0
def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False
while running(root):
    peak = max(peak, rss(root))
    time.sleep(0.05)
print(peak)
PY
}

calc() { awk "BEGIN { print $* }"; }

# A library that times fsync: each process keeps its count and total in FLUSH_TIMES/PID.
flush_timer="$work/flush-timer.so"
mkdir "$work/flush-times"
cc -shared -fPIC -O2 -x c -o "$flush_timer" - -ldl <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static long long calls, total_ns;
static pid_t owner;
static int log_fd = -1;
static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}
int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (owner != getpid()) { /* a new worker: its own count, its own file */
        char path[4096];
        owner = getpid();
        calls = total_ns = 0;
        snprintf(path, sizeof path, "%s/%d", getenv("FLUSH_TIMES"), (int)owner);
        log_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    const long long start = now_ns();
    const int result = real(fd);
    total_ns += now_ns() - start;
    ++calls;
    char line[64];
    const int length = snprintf(line, sizeof line, "%lld %lld\n", calls, total_ns);
    if (log_fd >= 0 && pwrite(log_fd, line, length, 0) < 0) {}
    return result;
}
C
preload=""

# run NAME ARGS...: runs the program under GNU time; sets seconds, cpu, largest_kb, batch_kb.
run() {
    local name=$1
    shift
    FLUSH_TIMES="$work/flush-times" LD_PRELOAD="$preload" /usr/bin/time -f '%e %U %S %M' -o "$work/$name.time" "$program" "$@" 2>"$work/$name.err" &
    local pid=$!
    local watched
    watched=$(watch_memory "$pid")
    wait "$pid" || { cat "$work/$name.err" >&2; exit 1; }
    read -r seconds user sys largest_kb <"$work/$name.time"
    cpu=$(calc "$user + $sys")
    batch_kb=$((watched > largest_kb ? watched : largest_kb))
    tail -n 1 "$work/$name.err"
}

pages_in() { cat "$1"/*.pdf | grep -a -o '/Type /Page[^s]' | wc -l; }
mb() { calc "$1 / 1024"; }
verdict() { if [ "$(calc "($1) ? 1 : 0")" = 1 ]; then echo "ok"; else echo "MISSED"; fi; }

echo "== $count typical statements, -j $workers"
preload=$flush_timer
run typical -j "$workers" -o "$work/out" "$work"/jobs/*.txt
pages=$(pages_in "$work/out")
plain_cpu=$(calc "1000 * $cpu / $count")
rate=$(calc "$count / $seconds")
page_ms=$(calc "1000 * $seconds / $pages")
page_cpu_ms=$(calc "1000 * $cpu / $pages")
printf 'documents per second  %8.1f   (target >= 200: %s)\n' "$rate" "$(verdict "$rate >= 200")"
printf 'pages                 %8d\n' "$pages"
printf 'ms per page           %8.2f   wall, %d workers\n' "$page_ms" "$workers"
printf 'CPU ms per page       %8.2f   all processes\n' "$page_cpu_ms"
printf 'peak memory, batch    %8.1f MB (target < 150: %s)\n' "$(mb "$batch_kb")" "$(verdict "$batch_kb < 153600")"
printf 'peak memory, process  %8.1f MB\n' "$(mb "$largest_kb")"

read -r flushes flush_ns < <(cat "$work"/flush-times/* | awk '{ n += $1; t += $2 } END { print n, t }')
printf 'flush to disk         %8.2f   ms per document, wall (%d fsyncs, %.2f ms each, %d workers waiting at once)\n' \
  "$(calc "$flush_ns / 1e6 / $workers / $count")" "$flushes" "$(calc "$flush_ns / 1e6 / $flushes")" "$workers"
preload=""

echo "== the same $count statements as PDF/A-2b, -j $workers"
plain_seconds=$seconds
plain_cpu_total=$cpu
run archive -j "$workers" --pdfa -o "$work/archive-out" "$work"/jobs/*.txt
printf 'PDF/A per document    %8.2f x the plain export, CPU (target <= 1.2: %s); %.2f x wall\n' \
  "$(calc "$cpu / $plain_cpu_total")" "$(verdict "$cpu <= 1.2 * $plain_cpu_total")" "$(calc "$seconds / $plain_seconds")"

# A machine without the AR PL faces resolves the Song substitute to Noto Serif CJK SC, whose
# outlines are CFF: the same batch with fontconfig told to pass the AR PL files over.
echo "== the same $count statements in a CFF face, -j $workers"
cat >"$work/cff-fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>/usr/share/fonts/truetype/arphic*</glob></rejectfont></selectfont>
</fontconfig>
XML
export FONTCONFIG_FILE="$work/cff-fonts.conf"
run cff -j "$workers" -o "$work/cff-out" "$work"/jobs/*.txt
unset FONTCONFIG_FILE
first_cff=$(find "$work/cff-out" -name '*.pdf' | head -n 1)
printf 'faces                 %s\n' "$(pdffonts "$first_cff" | awk 'NR > 2 { type = substr($0, 38, 17); sub(/ +$/, "", type); sub(/^[A-Z]+\+/, "", $1); printf "%s (%s) ", $1, type }')"
printf 'CFF face per document %8.2f x the TrueType face, CPU (target <= 1.5: %s); %.2f x wall\n' \
  "$(calc "$cpu / $plain_cpu_total")" "$(verdict "$cpu <= 1.5 * $plain_cpu_total")" "$(calc "$seconds / $plain_seconds")"

echo "== the sample files' sizes against Qt's writer"
QT_QPA_PLATFORM=offscreen "$build/bench/reports_bench" \
  --benchmark_filter='Sample(Statement|Confirmation)Sizes' --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    print(b["name"].split("/")[1].removeprefix("Sample").removesuffix("Sizes").lower(), b["export_kb"], b["qt_writer_kb"])' |
  while read -r sample ours_kb qt_kb; do
    printf '%-21s %8.1f KB (target <= Qt writer %.1f KB: %s)\n' "$sample" "$ours_kb" "$qt_kb" \
      "$(verdict "$ours_kb <= $qt_kb")"
  done

echo "== one statement of 10,000 transactions"
run large -j "$workers" -o "$work/large-out" "$work/large/large00000.txt"
pages=$(pages_in "$work/large-out")
printf 'seconds               %8.2f   (target < 3: %s)\n' "$seconds" "$(verdict "$seconds < 3")"
printf 'pages                 %8d\n' "$pages"
printf 'peak memory, batch    %8.1f MB (target < 150: %s)\n' "$(mb "$batch_kb")" "$(verdict "$batch_kb < 153600")"

# E-statements: the same typical jobs encrypted, signed, and both, against the plain run above.
# Compared in CPU per document (all processes), which other work on the machine disturbs least.
echo "== e-statements: the same $count typical statements, -j $workers"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Bench Fund Company" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/company.p12" \
  -passout pass:bench 2>/dev/null
echo bench >"$work/sign-pass"
echo owner-bench >"$work/owner"
encrypt=(--encrypt --owner-password-file "$work/owner")
sign=(--sign "$work/company.p12" --sign-pass-file "$work/sign-pass")
printf 'plain                 %8.2f   CPU ms per document\n' "$plain_cpu"
estatement() {
    local name=$1 target=$2
    shift 2
    run "$name" -j "$workers" -o "$work/$name" "$@" "$work"/jobs/*.txt >/dev/null
    local per_doc ratio
    per_doc=$(calc "1000 * $cpu / $count")
    ratio=$(calc "$per_doc / $plain_cpu")
    printf '%-21s %8.2f   CPU ms per document, %.2fx plain (target <= %s: %s)\n' "$name" "$per_doc" \
      "$ratio" "$target" "$(verdict "$ratio <= $target")"
}
estatement encrypted 1.2 "${encrypt[@]}"
estatement signed 2 "${sign[@]}"
estatement "encrypted+signed" 2 "${encrypt[@]}" "${sign[@]}" --manifest "$work/manifest.jsonl"
# The floor of a signed document: one RSA-2048 private-key operation.
rsa_per_s=$(openssl speed -seconds 1 rsa2048 2>/dev/null | awk '/^rsa 2048/ { print $6 }')
printf 'one RSA-2048 signature %7.2f   ms (openssl speed, one core)\n' "$(calc "1000 / $rsa_per_s")"
