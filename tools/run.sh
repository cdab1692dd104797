#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if [ -x build/bin/VextraLite ]; then
  exec build/bin/VextraLite "$@"
else
  echo "Built. The program itself is not part of this build yet."
fi
