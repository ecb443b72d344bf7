#!/usr/bin/env bash
# Runs a test program as the unprivileged test user when called as root (as CI is), so that the
# checks of permission refusals run on every CI pass. Any other user runs the program as it is.
# The program and the sanitizer suppression files are copied into a private folder of the user,
# so the checkout may lie where that user cannot reach (for example below /root).
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi

user=strell-test
if ! id -u "$user" >/dev/null 2>&1; then
  echo "run-unprivileged: the user $user is missing; run scripts/setup.sh as root" >&2
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
program="$home/$(basename "$1")"
cp "$1" "$program"
shift

# Points a sanitizer's suppressions at a copy the user can read.
copy_suppressions() {
  local options=$1 name=$2
  if [[ $options =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$home/$name"
    options=${options/suppressions=${BASH_REMATCH[1]}/suppressions=$home/$name}
  fi
  printf '%s' "$options"
}
lsan=$(copy_suppressions "${LSAN_OPTIONS:-}" lsan.supp)
ubsan=$(copy_suppressions "${UBSAN_OPTIONS:-}" ubsan.supp)

chown -R "$user:" "$home"
chmod 700 "$home"
cd "$home"
setpriv --reuid="$user" --regid="$user" --init-groups \
  env HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home" USER="$user" LOGNAME="$user" \
  LSAN_OPTIONS="$lsan" UBSAN_OPTIONS="$ubsan" "$program" "$@"
