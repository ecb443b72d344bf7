#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: with AddressSanitizer and
# UndefinedBehaviorSanitizer (memory errors, leaks, undefined behaviour), and with
# ThreadSanitizer (data races, lock-order inversions), each in its own build folder through
# ccache, the project's libraries shared so that the test programs stay small on disk (the first
# build's link graph checked first: scripts/check-link-graph.py); then every fuzz target over its
# seeds (scripts/fuzz.sh --check), and the record loaders no seed reaches (scripts/fuzz.sh
# --coverage). Exits non-zero on a failure, on any
# sanitizer report, or when no test ran. Each test has its own time limit (cmake/StrellTesting.cmake);
# STRELL_TEST_TIMEOUT_SCALE=2 doubles them all on a slower machine. Arguments go to ctest and
# choose tests (scripts/test.sh -R tst_tessaronapp): only those then run, in both builds, and the
# fuzz targets are left out.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build="${STRELL_TEST_BUILD_DIR:-$root/build-test}"
tsan_build="${STRELL_TEST_TSAN_BUILD_DIR:-$root/build-test-tsan}"
jobs="${STRELL_JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# Configures and builds one folder with the given options.
build_in() {
  local folder=$1
  shift
  cmake -S "$root" -B "$folder" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DSTRELL_SHARED_LIBS=ON \
    -DSTRELL_TEST_TIMEOUT_SCALE="${STRELL_TEST_TIMEOUT_SCALE:-1}" \
    "$@" >/dev/null
  cmake --build "$folder" -j "$jobs"
}

build_in "$build" -DSTRELL_SANITIZE=ON -DSTRELL_BUILD_BENCH=ON
python3 scripts/check-link-graph.py "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"
export QT_QPA_PLATFORM=offscreen
# Qt reads and writes file names in the locale's encoding, and the tests' names are not all
# ASCII: without a UTF-8 locale (a bare machine's "C", as under cron or in a container) they run
# in the one every Debian system has.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs ctest in the build folder; fails when a test fails or none ran.
run_tests() {
  local folder=$1
  shift
  set +e
  ctest --test-dir "$folder" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  set -e
  if grep -q "No tests were found" "$log"; then
    echo "test.sh: no test was run in $folder" >&2
    return 1
  fi
  return "$status"
}

run_tests "$build" "$@"

# The same tests under ThreadSanitizer. Reports from inside uninstrumented libraries that the
# project cannot fix are in tests/tsan.supp, each with its reason.
# Calls into the C library made from inside Qt are not checked (Qt is not instrumented, so its own
# locking is invisible), and tests may fork a child of a threaded process (death tests).
build_in "$tsan_build" -DSTRELL_SANITIZE_THREAD=ON -DSTRELL_BUILD_BENCH=OFF
export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:suppressions=$root/tests/tsan.supp"
run_tests "$tsan_build" "$@"

if [ $# -eq 0 ]; then
  bash scripts/fuzz.sh --check
  bash scripts/fuzz.sh --coverage
fi
