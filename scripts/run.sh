#!/usr/bin/env bash
# Installs what is missing (scripts/setup.sh), builds the main program in its own Release folder
# (build-release, through ccache) and starts velmora_tessaron on the user's display with the
# arguments given here; a relative location is taken from the folder this is run in.
#   scripts/run.sh               # the launch dialog
#   scripts/run.sh show.tsn      # opens the location
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${STRELL_RUN_BUILD_DIR:-$root/build-release}"
# One core is left to the desktop and the rest of the machine unless STRELL_JOBS says otherwise.
cores=$(nproc)
jobs="${STRELL_JOBS:-$((cores > 1 ? cores - 1 : 1))}"

bash "$root/scripts/setup.sh"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRELL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "$jobs" --target velmora_tessaron

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY or WAYLAND_DISPLAY) to show the program on" >&2
  exit 1
fi

exec "$build/applications/tessaron/velmora_tessaron" "$@"
