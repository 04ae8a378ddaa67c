#!/usr/bin/env bash
# Checks the project's own sources against .clang-format (layout) and .clang-tidy (habits).
#   scripts/lint.sh            every source (what CI runs)
#   scripts/lint.sh FILE...    only these (.cpp files are tidied, every file is format-checked)
#   scripts/lint.sh --format   the layout alone, every source
# clang-tidy reads the compile commands of build/ (the "plain" preset), configured here if it is not
# yet; nothing is built. Both tools report every finding and the script fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh lint

own_dirs=(text layout pdf render reports job print preview app export tests bench)
format_only=false
if [ "${1:-}" = "--format" ]; then
  format_only=true
  shift
fi
every_unit=()
if (($#)); then
  files=("$@")
else
  every_unit=(--all)
  mapfile -t files < <(find "${own_dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
fi

status=0
echo "lint: clang-format over ${#files[@]} files" >&2
clang-format --dry-run --Werror "${files[@]}" || status=1
if $format_only; then exit "$status"; fi

mapfile -t units < <(printf '%s\n' "${files[@]}" | grep '\.cpp$' || true)
[ -f build/compile_commands.json ] || cmake --preset plain >/dev/null

# One clang-tidy per translation unit, as many at once as there are cores; a unit that passed
# unchanged before, here or by whoever committed .clang-tidy-passed, is not analysed again
# (scripts/tidy_cache.py); commit that list when it changes. build/ is compiled by GCC:
# clang-tidy's clang is told what cmake/Warnings.cmake tells clang.
echo "lint: clang-tidy over ${#units[@]} translation units" >&2
if ((${#units[@]})); then
  python3 scripts/tidy_cache.py "${every_unit[@]}" build "${units[@]}" || status=1
fi
exit "$status"
