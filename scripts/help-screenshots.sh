#!/usr/bin/env bash
# Takes the user guide's pictures from the real program under Xvfb and writes them next to the
# guide (applications/tessaron/help/*.png). Builds what it needs in the test build folder
# (build-test, as scripts/test.sh makes it), or in the folder given:
#   scripts/help-screenshots.sh [build-folder]
# The program runs with a small demo location of its own over two controllers simulated on
# loopback, in a private home; nothing of the user's is read or changed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${1:-$root/build-test}"
out="$root/applications/tessaron/help"
jobs="${STRELL_JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTRELL_SHARED_LIBS=ON -DSTRELL_SANITIZE=ON -DSTRELL_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$jobs" --target helpscreenshots drivenreporter tst_crashreporterendtoend velmora_monitor velmora_reporter

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
export ASAN_OPTIONS="detect_leaks=0"
export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
export HELP_SCREENSHOT_DIR="$shots"
# A plain English desktop at 96 dpi, whatever the caller's.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_SCALE_FACTOR=1 QT_AUTO_SCREEN_SCALE_FACTOR=0
xvfb-run -a -s "-screen 0 1600x900x24 -dpi 96" \
  "$build/tests/applications/tessaron/shell/helpscreenshots" -maxwarnings 0

# The crash reporter, as the monitor starts it after a crash, filled in by its driver.
DRIVEN_COMMENT="I had just saved the location and pressed Sync." \
  DRIVEN_SCREENSHOT="$shots/crash-report.png" xvfb-run -a -s "-screen 0 1600x900x24 -dpi 96" \
  "$build/tests/applications/crash_reporter/tst_crashreporterendtoend" >/dev/null || true
[ -f "$shots/crash-report.png" ] || echo "help-screenshots: no picture of the crash reporter" >&2

rm -f "$out"/*.png
cp "$shots"/*.png "$out"/
ls -l "$out"/*.png
du -ch "$out"/*.png | tail -1
