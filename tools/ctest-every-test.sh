#!/usr/bin/env bash
# Runs CTest in the current build folder where every test must run. CTest counts a skipped test as
# passed, so here a test that was skipped or did not run fails the run, and is named:
#   - the test programs turn a GoogleTest skip into a failure (VX_TESTS_MUST_RUN=1);
#   - whatever CTest still lists as not run, and every "[  SKIPPED ]" test in its log, is named
#     and fails the run.
# Usage (from a build folder): tools/ctest-every-test.sh [ctest arguments...]
set -uo pipefail
export VX_TESTS_MUST_RUN=1

out=$(mktemp)
trap 'rm -f "$out"' EXIT
ctest --no-tests=error "$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}

# CTest: "The following tests did not run:" then one "  12 - Name (Skipped)" line per test.
notrun=$(sed -n '/^The following tests did not run:/,/^$/p' "$out" |
  sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\)$/\1/p')
# GoogleTest: "[  SKIPPED ] Suite.Name (0 ms)" in the output each test left in the log.
skipped=
if [ -f Testing/Temporary/LastTest.log ]; then
  skipped=$(grep -ohE '^\[  SKIPPED \] [A-Za-z_][A-Za-z0-9_/.]*' Testing/Temporary/LastTest.log |
    sed 's/^\[  SKIPPED \] //' | sort -u)
fi

missing=$notrun
while read -r name; do
  [ -n "$name" ] || continue
  grep -qF -- "$name (" <<<"$notrun" || missing+=${missing:+$'\n'}"$name (skipped)"
done <<<"$skipped"

if [ -n "$missing" ]; then
  echo
  echo "Tests that did not run (every test must run here):"
  sed 's/^/  /' <<<"$missing"
  exit 1
fi
exit "$status"
