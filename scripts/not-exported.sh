#!/usr/bin/env bash
# The job files a billprint-export run did not export, read from its stderr: those that failed
# and those an interrupt left not done. Each name once, as the bytes it was given, ended by a
# NUL for xargs -0:
#
#   bash scripts/not-exported.sh export.log [more.log ...] |
#     xargs -0 -r build/billprint-export -o out --print-date 20090305
#
# Every line of such a log but its summary is "JOBFILE: message", with the job file's name in
# UTF-8 and each byte that did not decode (and a backslash, a control character, a colon
# before a blank) written \xCD. Run this in the locale the batch ran in. A log without a summary
# is refused: that run did not finish, so it never listed what it left. Lines after the last
# summary are not the program's (a batch system's note on a cancelled task) and are skipped.
set -euo pipefail

summary='exported [0-9]+, failed [0-9]+, [0-9.]+ s, [0-9.]+ documents/s|interrupted: exported [0-9]+, failed [0-9]+, not done [0-9]+'

[ $# -gt 0 ] || { echo "usage: not-exported.sh LOG..." >&2; exit 2; }
# up_to_summary LOG: the lines of LOG before its last summary.
up_to_summary() {
  local last
  last=$(grep -a -n -x -E "$summary" -- "$1" | tail -n 1 | cut -d: -f1)
  head -n "$((last - 1))" -- "$1"
}

for log in "$@"; do
  if ! grep -a -q -x -E "$summary" -- "$log"; then
    echo "not-exported: $log holds no summary: run all of its jobs again" >&2
    exit 1
  fi
done

for log in "$@"; do up_to_summary "$log"; done |
  { grep -a -v -x -E "$summary|billprint-export: .*" || [ $? -eq 1 ]; } |
  sed 's/: .*//' |
  awk '!seen[$0]++' |
  iconv -f UTF-8 -t "$(locale charmap)" |
  while IFS= read -r name; do printf '%b\0' "$name"; done
