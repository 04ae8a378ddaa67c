#!/usr/bin/env bash
# Installs what the programs need, builds the two programs and renders the bundled sample jobs to
# PDF. It builds in scripts/test.sh's folder and preset, so the tests reuse every object built here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh program
source scripts/build-env.sh
cmake --preset plain >/dev/null
cmake --build --preset plain -j "$(nproc)" --target BillPrintOrvel billprint-export
mkdir -p out
# The sample company settings, named explicitly: a company's own machine has its own.
build/billprint-export --config samples/billprint.conf -o out samples/statement.txt samples/confirmation.txt
echo "Sample documents: $(pwd)/out/statement.pdf and $(pwd)/out/confirmation.pdf"
