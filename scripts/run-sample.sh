#!/usr/bin/env bash
# Installs what is missing, builds everything and renders the bundled sample jobs to PDF.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
# The sample company settings, named explicitly: a company's own machine has its own.
build/billprint-export --config samples/billprint.conf -o out samples/statement.txt samples/confirmation.txt
echo "Sample documents: $(pwd)/out/statement.pdf and $(pwd)/out/confirmation.pdf"
