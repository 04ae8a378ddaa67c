#!/bin/bash
# Process start to the job handed to CUPS, for the sample statement: BillPrintOrvel prints it
# N times (default 20) on a private cupsd whose only queue discards what it gets. The wall time
# of each process is measured; it ends right after CUPS has taken the document, so it bounds
# the figure from above. The program's start timer (100 ms) is part of it.
#
#   bash bench/print-bench.sh [N] [BUILD_DIR]
set -euo pipefail
runs=${1:-20}
build=$(cd "${2:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
# The sample company settings, named explicitly: their sample values are allowed here.
export BILLPRINT_CONFIG=${BILLPRINT_CONFIG:-$here/samples/billprint.conf}
dir=$(mktemp -d /tmp/bp-print-bench-XXXXXX)
cupsd_pid=
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir"/{root,client,bin/backend,spool,cache,state,tmp,log}
for entry in /usr/lib/cups/*; do
  [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$dir/bin/$(basename "$entry")"
done
cat > "$dir/bin/backend/discard" <<'SH'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct discard "Unknown" "Discard"'; exit 0; fi
if [ $# -ge 6 ]; then cat "$6" > /dev/null; else cat > /dev/null; fi
SH
chmod 700 "$dir/bin/backend/discard"
# The test suite's private server configuration.
for conf in cupsd.conf cups-files.conf; do
  sed -e "s|@DIR@|$dir|g" -e "s|@SOCKET@|$dir/cups.sock|g" "$here/tests/common/cups/$conf.in" >"$dir/root/$conf"
done
chmod 600 "$dir"/root/*.conf

export CUPS_SERVER="$dir/cups.sock" CUPS_SERVERROOT="$dir/client"
unset LPDEST PRINTER DISPLAY WAYLAND_DISPLAY
/usr/sbin/cupsd -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
lpadmin -p discard -E -v discard:/ -m raw
lpadmin -d discard

# CPU time beside the wall time: on a loaded machine the wall time is mostly waiting.
walls=() cpus=()
for _ in $(seq "$runs"); do
  cp "$here/samples/statement.txt" "$dir/job.txt"
  /usr/bin/time -o "$dir/time" -f '%e %U %S' "$build/BillPrintOrvel" "$dir/job.txt"
  read -r wall user sys < "$dir/time"
  walls+=("$(awk -v w="$wall" 'BEGIN { printf "%d", w * 1000 }')")
  cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')")
done
summary() { sort -n | awk '{ v[NR] = $1 } END { printf "min %d ms, median %d ms, max %d ms", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
echo "process start to job handed to CUPS, sample statement, $runs runs:"
echo "  wall: $(printf '%s\n' "${walls[@]}" | summary) (target: at most 250 ms, 100 ms of it the timer)"
echo "  CPU (user + system): $(printf '%s\n' "${cpus[@]}" | summary)"
echo "  jobs CUPS took: $(lpstat -W all -o discard 2>/dev/null | wc -l)"
