#!/usr/bin/env bash
# Runs a program on a display of its own with a window manager, as a desktop user's programs run:
# Xvfb on a free display (1920x1080, 96 dpi) and openbox on it, which activates and focuses the
# windows a program shows. Both end with the program; its exit code is this script's.
# Usage: withwindowmanager.sh <program> [arguments...]
set -uo pipefail

work=$(mktemp -d)
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb names the display it took on the descriptor given to -displayfd.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  cat "$work/xvfb.log" >&2
  echo "withwindowmanager: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# A configuration of its own, so that no user's openbox settings apply.
mkdir -p "$work/config/openbox"
HOME="$work" XDG_CONFIG_HOME="$work/config" openbox >"$work/openbox.log" 2>&1 &
wm=$!
# openbox names itself on the root window once it manages the screen.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  cat "$work/openbox.log" >&2
  echo "withwindowmanager: openbox did not start" >&2
  exit 1
fi

"$@"
