#!/usr/bin/env bash
# Installs what is missing, builds everything into build/, and runs every test. A test that was
# skipped (no X server in time, say) fails the run with its name: CTest alone would count it as
# passed. Arguments go to CTest (tools/test.sh -R Preferences).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cd build
../tools/ctest-every-test.sh --output-on-failure -j"$(nproc)" --timeout 600 "$@"
