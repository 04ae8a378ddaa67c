#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent; run as root on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcups2-dev cups cups-client cups-filters
  fonts-arphic-gbsn00lp fonts-arphic-uming fonts-liberation2 fonts-noto-cjk libharfbuzz-dev libfontconfig-dev
  poppler-utils xvfb xauth xdotool locales
  zlib1g-dev libssl-dev time qpdf openssl icc-profiles-free
  clang libclang-rt-14-dev clang-format clang-tidy
  dpkg-dev file man-db python3 nodejs npm
  slurm-wlm munge parallel openssh-server openssh-client
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]} (run as root)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# pdf.js, which the tests read tagged PDFs back with, from the npm registry at the version its
# lock file pins, into the tests' own folder.
pdfjs="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/pdf/pdfjs"
if [ ! -d "$pdfjs/node_modules/pdfjs-dist" ]; then
  npm ci --prefix "$pdfjs" --no-audit --no-fund --ignore-scripts
fi
