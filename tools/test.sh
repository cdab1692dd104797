#!/usr/bin/env bash
# Installs what is missing, builds everything into build/, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
