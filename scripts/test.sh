#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test, then every fuzz target over its seeds (scripts/fuzz.sh --check).
# Exits non-zero on a failure or when no test ran.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build="${STRELL_TEST_BUILD_DIR:-$root/build-test}"
jobs="${STRELL_JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DSTRELL_SANITIZE=ON \
  -DSTRELL_BUILD_BENCH=ON >/dev/null

cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"
export QT_QPA_PLATFORM=offscreen

log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e

if grep -q "No tests were found" "$log"; then
  echo "test.sh: no test was run" >&2
  exit 1
fi

if ! bash scripts/fuzz.sh --check; then
  status=1
fi
exit "$status"
