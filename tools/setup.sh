#!/usr/bin/env bash
# Installs the Debian packages that are needed (only those missing) and builds.
#   tools/setup.sh           everything: the program, its plug-ins, the tests and the benchmarks,
#                            into build/ (tools/test.sh)
#   tools/setup.sh program   only what the program builds and runs with: the program, its plug-ins,
#                            the splash bitmap and the help pictures, into build-run/ (tools/run.sh)
# The two build folders are apart, so neither build undoes the other's configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}

# The program: compiler and build tools, FLTK (with the X11 headers), JPEG for the help pictures,
# ICU for the single-byte table generated at build time, fontconfig for the face look-up, libudev
# (through pkg-config) for the serial devices behind the COM numbers, RandR,
# which the toolkit loads at run time to follow screen changes, and the fonts its windows are drawn
# in: Liberation 2, which has the metrics of Liberation 1 and also the letters names need beyond
# it (Vietnamese letters with two marks, the schwa).
program_pkgs=(build-essential cmake ninja-build libfltk1.3-dev libjpeg-dev libicu-dev libfontconfig-dev
              pkg-config libudev-dev libxrandr2 fonts-dejavu-core fonts-liberation2)
# Only for the tests and benchmarks: GoogleTest, Google Benchmark, PNG screenshots (zlib), the
# virtual X server with its window manager, screenshots (xwd), real input (XTest) and screen
# changes (RandR), clang for the sanitizer and fuzz builds, and a face with Chinese and Japanese
# letters (the machine's, not the program's: names in them draw in whatever face has them).
test_pkgs=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev xvfb xauth x11-apps
           clang-14 libclang-rt-14-dev llvm-14
           libxtst-dev libxrandr-dev openbox fonts-droid-fallback)

case $mode in
  program)
    tools/install-packages.sh "${program_pkgs[@]}"
    cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BUILD_TESTS=OFF >/dev/null
    cmake --build build-run -j"$(nproc)" --target VextraLite VXScoreboard VXTacheon VXWind vx_splash_bitmap \
      vx_help_pictures
    ;;
  all)
    tools/install-packages.sh "${program_pkgs[@]}" "${test_pkgs[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BUILD_TESTS=ON >/dev/null
    cmake --build build -j"$(nproc)"
    ;;
  *)
    echo "usage: $0 [program]" >&2
    exit 2
    ;;
esac
