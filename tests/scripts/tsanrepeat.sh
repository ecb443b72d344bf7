#!/usr/bin/env bash
# Runs each test program the given number of times and fails when a run fails or the thread
# sanitizer reported anything in it: a race that shows only now and then (a worker against the
# GUI thread) gets many chances in one CI pass. The runs are shared out over a few lanes that run
# side by side; every run has a home, settings and runtime folder of its own.
# Usage: tsanrepeat.sh <runs> <lanes> <test program>...
set -uo pipefail

runs=$1
lanes=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs every program once in a fresh home; prints the log and fails on a failure or a report.
run_once() {
  local lane=$1 run=$2 program home log status
  shift 2
  for program in "$@"; do
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -m 700 "$home/run"
    log="$home/log"
    (cd "$home" && HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home" "$program") >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || grep -q 'WARNING: ThreadSanitizer' "$log"; then
      cat "$log"
      echo "tsanrepeat: $(basename "$program") failed in run $run (lane $lane, exit $status)" >&2
      return 1
    fi
    rm -rf "$home"
  done
}

# A lane takes every lanes-th run; it stops at its first failure.
lane() {
  local lane=$1 run
  shift
  for ((run = lane; run <= runs; run += lanes)); do
    run_once "$lane" "$run" "$@" || return 1
  done
}

pids=()
for ((l = 1; l <= lanes; ++l)); do
  lane "$l" "$@" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "tsanrepeat: $runs runs of $# programs without a report"
