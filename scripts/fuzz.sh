#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs them.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]   fuzz one target or each in turn (default all, 60 s each)
#   scripts/fuzz.sh --check                  every target over its seeds plus a fixed short run
#   scripts/fuzz.sh --long                   the stream, project and location targets, an hour each
#   scripts/fuzz.sh --coverage               the record loaders that no seed of those targets reaches
#   scripts/fuzz.sh --list                   the target names
#
# New corpus entries go to build-fuzz/corpus/TARGET (not tracked), crash inputs to
# build-fuzz/crashes/TARGET/; the seeds in fuzz/corpus are only read, scratch files go to
# /dev/shm unless TMPDIR is set. Limits: 1 s per input (10 s in --check), 256 MB per allocation,
# 2048 MB in all.
# STRELL_FUZZ_BUILD_DIR and STRELL_JOBS override the build folder and the job count.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build="${STRELL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${STRELL_JOBS:-$(nproc)}"
# The targets are those fuzz/CMakeLists.txt makes, in its order: a new one is checked as soon as
# it is built.
mapfile -t targets < <(sed -n 's/^strell_add_fuzzer(\([a-z0-9_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
limits=(-timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=256)
# --check runs beside the test builds on a loaded machine, where seeds of 10-200 ms alone passed
# the second; a real hang still reaches ten.
check_limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256)
check_runs=1000
# The targets of --long, and of --coverage (those that load record classes from their input).
long_targets=(binarystream textstream importedproject location)
long_seconds=3600
coverage_targets=(binarystream textstream importedproject location)
# Loaders that no reader of a file calls, so that no input reaches them: the registry makes these
# classes, but no record reads one (a skin reads its properties' common part only, a timeline
# element its part's pieces, and no record holds DALI monitoring data). --coverage lists them
# apart.
unread_loaders=(
  'TimelineElPart::load(InStream&)'
  'SkinProperty::load(InStream&)'
  'IntSkinProperty::load(InStream&)'
  'DoubleSkinProperty::load(InStream&)'
  'DaliMonitoring::BallastData::load(InStream&)'
  'DaliMonitoring::EmergencyBallastData::load(InStream&)'
)
# Upgrade steps past the loaders that some seed must reach too: the theme image scaling of
# projects saved before version 267.
reached_steps=(
  'scaledToPanel(QByteArray const&)'
)

usage() {
  sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

mode=fuzz
target=all
seconds=60
case "${1:-}" in
  --check) mode=check ;;
  --long) mode=long ;;
  --coverage) mode=coverage ;;
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  -h|--help) usage ;;
  "") ;;
  *) target="${1#fuzz_}"; seconds="${2:-60}" ;;
esac
if [ "$target" != all ] && [[ ! " ${targets[*]} " =~ " $target " ]]; then
  echo "fuzz.sh: unknown target '$target' (one of: ${targets[*]})" >&2
  exit 2
fi
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Debug at -O1: assertions stay on, and they are the fuzzer's best oracle.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" \
  -DSTRELL_FUZZ=ON \
  -DSTRELL_BUILD_TESTS=OFF \
  -DSTRELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target strell_fuzzers

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"
export QT_QPA_PLATFORM=offscreen
# The targets' scratch folders go to memory when they can: on a busy disk a lock file's fdatasync
# has stalled a run past its second (in location and settings, not reproducible).
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

# The target's dictionary option, in the array dictionary_option.
set_dictionary() {
  dictionary_option=()
  if [ -f "$root/fuzz/dict/$1.dict" ]; then
    dictionary_option=("-dict=$root/fuzz/dict/$1.dict")
  fi
}

run_target() {
  local name=$1
  local binary="$build/fuzz/fuzz_$name"
  # The video decoder starts a thread per processor on every open: on two, a run stays short.
  local runner=()
  if [ "$name" = videodecoder ] && command -v taskset >/dev/null; then
    runner=(taskset -c 0,1)
  fi
  local seeds="$root/fuzz/corpus/$name"
  local crashes="$build/crashes/$name"
  mkdir -p "$crashes"
  set_dictionary "$name"
  if [ "$mode" = check ]; then
    echo "fuzz.sh: $name: seeds and $check_runs runs"
    # A scratch corpus keeps the seed folder untouched.
    local scratch
    scratch=$(mktemp -d)
    set +e
    "${runner[@]}" "$binary" "${check_limits[@]}" "${dictionary_option[@]}" -seed=1 -runs="$check_runs" \
      -artifact_prefix="$crashes/" -print_final_stats=0 "$scratch" "$seeds" >"$scratch.log" 2>&1
    local status=$?
    set -e
    rm -rf "$scratch"
    if [ "$status" -ne 0 ]; then
      cat "$scratch.log" >&2
      rm -f "$scratch.log"
      echo "fuzz.sh: $name failed; the input is in $crashes/" >&2
      return 1
    fi
    rm -f "$scratch.log"
    return 0
  fi
  local corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz.sh: fuzzing $name for $seconds s; new inputs in $corpus, crashes in $crashes/"
  "${runner[@]}" "$binary" "${limits[@]}" "${dictionary_option[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$seeds"
}

# Every load(InStream&) and read(InStream&) of the record and interface classes that no seed of
# the coverage targets reaches, from libFuzzer's -print_coverage over the seeds alone. A class
# added without a seed (fuzz_make_seeds) shows up here.
coverage() {
  local report status=0
  report=$(mktemp)
  for name in "${coverage_targets[@]}"; do
    # A seed that fails ends the target's run before the later seeds: that is reported.
    mkdir -p "$build/crashes/$name"
    if ! "$build/fuzz/fuzz_$name" "${limits[@]}" -runs=0 -print_coverage=1 -artifact_prefix="$build/crashes/$name/" \
      "$root/fuzz/corpus/$name" >"$report.log" 2>&1; then
      echo "fuzz.sh: $name failed on a seed; the input is in $build/crashes/$name/" >&2
      status=1
    fi
    grep -E '^(UN)?COVERED_FUNC: ' "$report.log" >>"$report" || true
  done
  rm -f "$report.log"
  # Lines: "[UN]COVERED_FUNC: hits: N edges: a/b name(args) file:line"; a loader counts as
  # reached when any target reached it.
  grep -E 'components/lx_objects/' "$report" \
    | grep -E '::(load|read)\((Archive::)?InStream&' \
    | sed -E -e 's/^UNCOVERED_FUNC: /0 /' -e 's/^COVERED_FUNC: /1 /' \
    | sed -E 's/^([01]) hits: [0-9]+ edges: [0-9]+\/[0-9]+ (.*) [^ ]*components\/(lx_objects\/[^ ]*)$/\1\t\2\t\3/' \
    | awk -F'\t' -v unread="$(printf '%s\n' "${unread_loaders[@]}")" '
        BEGIN { n = split(unread, list, "\n"); for (i = 1; i <= n; i++) if (list[i] != "") isUnread[list[i]] = 1 }
        { hits[$2] += $1; where[$2] = $3 }
        END { total = 0; missed = 0; apart = 0; stale = 0
              for (f in hits) {
                if (f in isUnread) {
                  apart++
                  if (hits[f] > 0) { stale++; print "reached, but listed as read by no reader: " f | "sort" }
                  continue
                }
                total++
                if (hits[f] == 0) { missed++; print "not reached: " f "  (" where[f] ")" | "sort" }
              }
              close("sort")
              printf "fuzz.sh: %d of %d record loaders reached by the seeds (%d more read by no reader)\n", total - missed, total, apart
              exit missed + stale > 0 }' || status=1
  local step
  for step in "${reached_steps[@]}"; do
    # Not grep -q: its early exit would fail the pipe.
    if grep -E '^COVERED_FUNC: ' "$report" | grep -F -- "$step" >/dev/null; then
      echo "fuzz.sh: upgrade step reached by the seeds: $step"
    else
      echo "fuzz.sh: upgrade step not reached: $step"
      status=1
    fi
  done
  rm -f "$report"
  return "$status"
}

status=0
if [ "$mode" = coverage ]; then
  coverage || status=1
  exit "$status"
fi
if [ "$mode" = long ]; then
  seconds=$long_seconds
  for name in "${long_targets[@]}"; do
    run_target "$name" || status=1
  done
  exit "$status"
fi
if [ "$target" = all ]; then
  for name in "${targets[@]}"; do
    run_target "$name" || status=1
  done
else
  run_target "$target" || status=1
fi
exit "$status"
