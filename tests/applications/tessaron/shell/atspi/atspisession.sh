#!/usr/bin/env bash
# Runs a test program in a network of its own that has loopback alone (so that the program under
# test asks for controllers nowhere but there, on the protocol's own ports), on an X screen of its
# own and in a D-Bus session of its own, where the accessibility bus and its registry start when
# the first program asks for them. Each stage starts the next one by running this script again.
set -euo pipefail

case "${STRELL_ATSPI_STAGE:-network}" in
network)
  export STRELL_ATSPI_STAGE=screen
  if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net -- "$0" "$@"
  fi
  exec unshare --map-root-user --net -- "$0" "$@"
  ;;
screen)
  ip link set lo up
  unset STRELL_ATSPI_STAGE
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96 -nolisten tcp" dbus-run-session -- "$@"
  ;;
esac
