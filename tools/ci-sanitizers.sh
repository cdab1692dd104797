#!/usr/bin/env bash
# Sanitizer stages of CI, both built with clang 14 in their own build folders:
#   1. build-asan: everything under AddressSanitizer + UndefinedBehaviorSanitizer, whole test suite;
#   2. build-tsan: the tests of the threaded parts (mutex, periodic task, scoreboard host and the posts
#      to it, sockets, the application loop posted to from other threads) and one run of the real
#      program under ThreadSanitizer.
# Any finding fails the test it happens in, and so does a test that was skipped; the script prints a
# summary and exits non-zero.
# Usage: tools/ci-sanitizers.sh [asan|tsan]...   (no argument: both stages)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(asan tsan)

# clang 14, its sanitizer runtimes, and llvm-symbolizer for readable stacks.
pkgs=(clang-14 libclang-rt-14-dev llvm-14)
tools/install-packages.sh "${pkgs[@]}" || exit 1

export CC=clang-14 CXX=clang++-14
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_SYMBOLIZER_PATH=$symbolizer TSAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:history_size=4

declare -A result seconds
overall=0

configure() { # folder sanitizers
  mkdir -p "$1"
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE="$2" >"$1/configure.log" 2>&1 ||
    { cat "$1/configure.log"; return 1; }
}

stage_asan() {
  configure build-asan address,undefined || return 1
  cmake --build build-asan -j"$jobs" || return 1
  (cd build-asan && "$root/tools/ctest-every-test.sh" -j"$jobs" --timeout 600 --output-on-failure)
}

# The threaded parts and the tests that drive them across threads: the scoreboard host on its own
# thread against the window's posts, and one run of the real program (its host thread, the close
# from outside's watcher, the station's waits it ends) with the real plug-ins.
tsan_targets=(test_config test_scoreboard test_scoreboard_host test_io test_tacheon test_results test_platform
              test_program VextraLite VXScoreboard VXTacheon VXWind)
# A suite is taken by its name with or without the prefix of its instances (Seeds/PostingWalk.,
# BoardAndLastCommand/HostAtExitHold.): the walks over the host, the exit's hold and the board back
# on its line drive the host's thread as the program does.
tsan_tests='^(([A-Za-z]+/)?(KMutex|KPeriodicTask|Host|BoardLinkSetting|Transport|WinTcpSocket|TacheonSocket|TacheonOverTcp|Conversation|AppLoopAcrossThreads|Posting|RunningHostPosting|FoundWalk|BackOnItsLine)[A-Za-z]*\.|RealNetworkBoard\.ABoardWhosePeerWentAwayIsToldOnceAndGetsTheResultOnceBack$)'

stage_tsan() {
  configure build-tsan thread || return 1
  cmake --build build-tsan -j"$jobs" --target "${tsan_targets[@]}" || return 1
  (cd build-tsan && "$root/tools/ctest-every-test.sh" -j"$jobs" --timeout 600 --output-on-failure -R "$tsan_tests")
}

for s in "${stages[@]}"; do
  case $s in asan | tsan) ;; *) echo "unknown stage: $s" >&2; exit 2 ;; esac
  echo "=== sanitizer stage: $s"
  start=$(date +%s)
  if "stage_$s"; then result[$s]=passed; else result[$s]=FAILED; overall=1; fi
  seconds[$s]=$(($(date +%s) - start))
done

echo "=== sanitizer summary"
for s in "${stages[@]}"; do
  printf '  %-5s %-7s %5ss\n' "$s" "${result[$s]}" "${seconds[$s]}"
done
exit $overall
