#!/usr/bin/env bash
# Runs each test program the given number of times, one run after the other, and fails on the
# first run that fails or in which the thread sanitizer reported anything: a race that shows only
# now and then (a worker against the GUI thread) gets many chances in one CI pass.
# Usage: tsanrepeat.sh <runs> <test program>...
set -uo pipefail

runs=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT

for ((run = 1; run <= runs; ++run)); do
  for program in "$@"; do
    "$program" >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || grep -q 'WARNING: ThreadSanitizer' "$log"; then
      cat "$log"
      echo "tsanrepeat: $(basename "$program") failed in run $run of $runs (exit $status)" >&2
      exit 1
    fi
  done
done
echo "tsanrepeat: $runs runs of $# programs without a report"
