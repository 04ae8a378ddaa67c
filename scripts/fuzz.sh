#!/usr/bin/env bash
# Runs one fuzz target for a given time, from its committed seeds, crash inputs and dictionary.
#   scripts/fuzz.sh TARGET SECONDS        e.g. scripts/fuzz.sh pages_file 1200
# Targets: amount gbk line_splitter pages_file job truetype cff user_passwords settings export_options
# template_file (tests/fuzz/). Builds them with
# clang in build-fuzz/. New inputs collect in build-fuzz/corpus/TARGET; at the end, those that
# reach code the committed corpus does not are merged into tests/fuzz/corpus/TARGET, to commit.
# A crash or leak leaves its input in build-fuzz/crashes/TARGET/: fix it, then commit the input
# under tests/fuzz/crashes/TARGET/, where every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
source_dir=tests/fuzz
build=build-fuzz

# Long enough for every input a target accepts; longer inputs only slow the mutations down.
case "$target" in
  amount) max_len=64 ;;
  export_options) max_len=4096 ;;
  gbk | line_splitter | truetype | user_passwords) max_len=1024 ;;
  cff | settings) max_len=8192 ;;
  template_file) max_len=65536 ;;
  pages_file | job) max_len=16384 ;;
  *) echo "fuzz.sh: no target \"$target\"" >&2; exit 2 ;;
esac

if [ ! -f "$build/build.ninja" ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build "$build" --target "fuzz_$target"

mkdir -p "$build/corpus/$target" "$build/crashes/$target"
inputs=("$source_dir/corpus/$target")
[ -d "$source_dir/crashes/$target" ] && inputs+=("$source_dir/crashes/$target")
options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2048
         -artifact_prefix="$build/crashes/$target/" -print_final_stats=1)
[ -f "$source_dir/dict/$target.dict" ] && options+=(-dict="$source_dir/dict/$target.dict")

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/tests/fuzz/fuzz_$target" "${options[@]}" "$build/corpus/$target" "${inputs[@]}"
"$build/tests/fuzz/fuzz_$target" -merge=1 -max_len="$max_len" "$source_dir/corpus/$target" "$build/corpus/$target"
