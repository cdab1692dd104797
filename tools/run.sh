#!/usr/bin/env bash
# Installs the packages the program needs (only those missing), builds the program with its
# plug-ins and pictures into build-run/ (no tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh program
exec build-run/bin/VextraLite "$@"
