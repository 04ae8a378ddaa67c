#!/usr/bin/env bash
# Installs the Debian packages a task needs, and nothing more; run as root on Debian 12.
#   scripts/install-deps.sh program   build and run both programs (scripts/run-sample.sh)
#   scripts/install-deps.sh tests     the above, and what the tests run: CUPS, Xvfb, poppler, ...
#   scripts/install-deps.sh lint      clang-format and clang-tidy (scripts/lint.sh)
#   scripts/install-deps.sh fuzz      clang with libFuzzer (scripts/fuzz.sh)
#   scripts/install-deps.sh cluster   Slurm, GNU parallel, ssh, lintian (scripts/cluster-check.sh)
#   scripts/install-deps.sh           all of them
# Idempotent: a package already installed is not touched, and apt runs only when one is missing.
set -euo pipefail

# The "plain" preset configures the tests and benchmarks too, so their libraries come with the
# program's: the sample and the tests then share one build folder. Qt's translation tools
# (lrelease, and CMake's LinguistTools) build the operator's language into both programs.
program=(
  build-essential cmake ninja-build pkg-config ccache python3
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6 libgl-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libcups2-dev libharfbuzz-dev libfontconfig-dev zlib1g-dev libdeflate-dev libssl-dev
  fonts-arphic-gbsn00lp fonts-arphic-uming fonts-liberation2 fonts-noto-cjk icc-profiles-free
  libgtest-dev libgmock-dev libbenchmark-dev
)
tests=(
  cups cups-client cups-filters poppler-utils qpdf openssl faketime
  xvfb xauth xdotool locales time file man-db dpkg-dev
)
# Node and npm, for pdf.js, unless a Node of another origin (with its own npm) is there already:
# Debian's npm conflicts with it.
command -v npm >/dev/null 2>&1 || tests+=(nodejs npm)
lint=(clang clang-format clang-tidy)
fuzz=(clang libclang-rt-14-dev)
cluster=(slurm-wlm munge parallel openssh-server openssh-client dpkg-dev lintian)
# Locales the tests switch to, made once here rather than by every test run; and pdf.js, below.
test_locales=(de_DE.UTF-8 zh_CN.UTF-8)

groups=("$@")
((${#groups[@]})) || groups=(program tests lint fuzz cluster)

wanted=()
want_test_setup=false
for group in "${groups[@]}"; do
  case "$group" in
    program) wanted+=("${program[@]}") ;;
    tests) wanted+=("${program[@]}" "${tests[@]}"); want_test_setup=true ;;
    lint) wanted+=("${lint[@]}") ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    cluster) wanted+=("${cluster[@]}") ;;
    *) echo "install-deps: unknown group '$group' (program, tests, lint, fuzz, cluster)" >&2; exit 2 ;;
  esac
done

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: $1 (run as root)" >&2
    exit 1
  fi
}

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  need_root "missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $want_test_setup; then
  absent=()
  for name in "${test_locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "${name/UTF-8/utf8}" || absent+=("$name")
  done
  if ((${#absent[@]})); then
    need_root "locales to make: ${absent[*]}"
    for name in "${absent[@]}"; do
      grep -qx "$name UTF-8" /etc/locale.gen || echo "$name UTF-8" >>/etc/locale.gen
    done
    locale-gen >/dev/null
  fi
  # pdf.js, which the tests read tagged PDFs back with, from the npm registry at the version its
  # lock file pins, into the tests' own folder.
  pdfjs="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/pdf/pdfjs"
  if [ ! -d "$pdfjs/node_modules/pdfjs-dist" ]; then
    npm ci --prefix "$pdfjs" --no-audit --no-fund --ignore-scripts
  fi
fi
