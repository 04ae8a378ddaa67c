#!/usr/bin/env bash
# Whole-program benchmark of putting documents on disk: N typical statements with one worker,
# wall time against CPU time, for this build and, side by side, another (the build before the
# group flush, say). Every document is on disk before the summary in both; the target is wall
# at most 1.5 x CPU for 200 statements.
#
#   bench/group-flush-bench.sh [N] [BUILD_DIR] [BASELINE_BUILD_DIR] [RUNS]
#       (defaults: 200, build, none, 5)
#
# The output goes below TMPDIR, which must be on a real disk (on tmpfs flushing costs nothing).
# Runs alternate between the two builds, so a machine that slows down slows both; the figures
# are the medians.
set -euo pipefail

count=${1:-200}
build=${2:-build}
baseline=${3:-}
runs=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)
export BILLPRINT_CONFIG=${BILLPRINT_CONFIG:-$here/../samples/billprint.conf}
[ -x /usr/bin/time ] || { echo "group-flush-bench: /usr/bin/time missing (Debian package 'time')" >&2; exit 1; }
for dir in "$build" ${baseline:+"$baseline"}; do
    [ -x "$dir/billprint-export" ] || { echo "group-flush-bench: $dir/billprint-export not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen-jobs.py" "$work/jobs" "$count" >/dev/null

# one NAME BUILD: one batch into a fresh folder; appends "wall cpu" to $work/NAME.
one() {
    rm -rf "$work/out"
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$2/billprint-export" -j 1 -o "$work/out" \
        --print-date 20090305 "$work"/jobs/*.txt 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    read -r wall user sys <"$work/time"
    echo "$wall $(awk "BEGIN { print $user + $sys }")" >>"$work/$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# report NAME LABEL: median wall, CPU and their ratio (taken run by run).
report() {
    local wall cpu ratio
    wall=$(cut -d' ' -f1 "$work/$1" | median)
    cpu=$(cut -d' ' -f2 "$work/$1" | median)
    ratio=$(awk '{ print $1 / $2 }' "$work/$1" | median)
    printf '%-10s wall %6.2f s   CPU %6.2f s   wall/CPU %5.2f' "$2" "$wall" "$cpu" "$ratio"
    if [ "$1" = this ]; then
        printf '   (target <= 1.5: %s)' "$(awk "BEGIN { print ($ratio <= 1.5) ? \"ok\" : \"MISSED\" }")"
    fi
    echo
}

one this "$build" >/dev/null  # warm-up: fonts and files in the page cache
: >"$work/this"
for _ in $(seq "$runs"); do
    one this "$build"
    [ -z "$baseline" ] || one baseline "$baseline"
done
echo "== $count typical statements, -j 1, $runs runs each (medians)"
report this "$build"
[ -z "$baseline" ] || report baseline "$baseline"
