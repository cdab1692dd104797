#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 under ASan+UBSan in build-fuzz/ and runs each for a
# bounded time, several at once, from the kept seeds and regression inputs. Prints each target's
# executions; fails when any target crashes, leaks, times out or breaks a check, and keeps the
# input that did it (its path is printed).
#   FUZZ_SECONDS  time per target (default 20)
#   FUZZ_JOBS     targets run at once (default: cores / 2, at least 1)
#   FUZZ_TARGETS  names to run (default: all)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1

pkgs=(clang-14 libclang-rt-14-dev llvm-14 cmake ninja-build libgtest-dev libgmock-dev libfltk1.3-dev libjpeg-dev
      libicu-dev libfontconfig-dev pkg-config libudev-dev)
tools/install-packages.sh "${pkgs[@]}" || exit 1

build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_FUZZ=ON -DVX_SANITIZE=address,undefined -DVX_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target vx_fuzz_targets || exit 1

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && targets+=("${exe##*/fuzz_}")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }

# Scratch corpora, logs and crash inputs, fresh for this run. The targets' own files go to a
# folder of this run in memory when there is one: the program's saves force every file to disk.
out="$build/run"
rm -rf "$out"
mkdir -p "$out"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/vx-ci-fuzz.XXXXXX)
else
  TMPDIR="$root/$out/tmp"
  mkdir -p "$TMPDIR"
fi
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
[ -x "$ASAN_SYMBOLIZER_PATH" ] || unset ASAN_SYMBOLIZER_PATH

run_one() {
  local name=$1
  local dir="$out/$name"
  mkdir -p "$dir/corpus" "$dir/crashes"
  local inputs=()
  for kind in seeds regressions; do
    [ -d "fuzz/$kind/$name" ] && inputs+=("fuzz/$kind/$name")
  done
  "$build/fuzz/fuzz_$name" "$dir/corpus" "${inputs[@]}" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/" >"$dir/log" 2>&1
  echo $? >"$dir/rc"
}

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

passed=0
failed=0
for name in "${targets[@]}"; do
  dir="$out/$name"
  rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  found=$(find "$dir/crashes" -type f 2>/dev/null | head -5)
  if [ "$rc" -eq 0 ] && [ -z "$found" ]; then
    printf 'fuzz %-14s %10s executions  ok\n' "$name" "${execs:-?}"
    passed=$((passed + 1))
  else
    printf 'fuzz %-14s %10s executions  FAILED (exit %s)\n' "$name" "${execs:-?}" "$rc"
    grep -E 'ERROR: |SUMMARY: |fuzz check failed|runtime error|Test unit written' "$dir/log" | head -8 | sed 's/^/    /'
    for f in $found; do echo "    kept input: $f"; done
    echo "    log: $dir/log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
