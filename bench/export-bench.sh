#!/usr/bin/env bash
# Whole-program benchmark of billprint-export: N typical statements (a customer, 5 holdings,
# 20 transactions) with -j 2, and one statement of 10,000 transactions.
#
#   bench/export-bench.sh [N] [BUILD_DIR]      (defaults: 1000, build)
#
# Prints documents per second, milliseconds per page, peak memory and the large statement's
# seconds, each beside its target. Peak memory is the whole batch (the batch process and its
# workers together), sampled from /proc, and the largest single process from GNU time.
set -euo pipefail

count=${1:-1000}
build=${2:-build}
here=$(cd "$(dirname "$0")" && pwd)
program="$build/billprint-export"
workers=2
[ -x "$program" ] || { echo "export-bench: $program not found; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "export-bench: /usr/bin/time missing (Debian package 'time')" >&2; exit 1; }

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

# run NAME ARGS...: runs the program under GNU time; sets seconds, cpu, largest_kb, batch_kb.
run() {
    local name=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$work/$name.time" "$program" "$@" 2>"$work/$name.err" &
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
