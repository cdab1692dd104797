#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      libfltk1.3-dev libjpeg-dev zlib1g-dev xvfb xauth x11-apps fonts-dejavu-core fonts-liberation
      clang-14 libclang-rt-14-dev llvm-14
      libxtst-dev openbox)
tools/install-packages.sh "${pkgs[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
