#!/usr/bin/env bash
# Runs a test program as the unprivileged test user when called as root (as CI is), so that the
# checks of permission refusals run on every CI pass. Any other user runs the program as it is.
# The program, the project's shared libraries it loads and the sanitizer suppression files are
# copied into a private folder of the user, so the checkout may lie where that user cannot reach
# (for example below /root). The user is given nothing else: no permission in the checkout changes.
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
original=$1
program="$home/$(basename "$original")"
cp "$original" "$program"
shift

# The libraries the loader finds for the program in place outside the system's folders are the
# project's own (a build with shared libraries); they are copied under their sonames and found
# through the search path, ahead of the program's run path into the build folder.
libraries="$home/lib"
mkdir "$libraries"
while read -r name path; do
  case $path in
    /usr/* | /lib/* | /lib64/*) ;;
    /*) cp -L "$path" "$libraries/$name" ;;
  esac
done < <(ldd "$original" | awk '$2 == "=>" { print $1, $3 }')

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
tsan=$(copy_suppressions "${TSAN_OPTIONS:-}" tsan.supp)

# The sanitizer reports of the programs the test starts (tests/shared/childsanitizerreports.cpp)
# go to a folder of the user's first, then where the suite checks them.
reports=${STRELL_CHILD_SANITIZER_DIR:-}
mkdir "$home/child-reports"

chown -R "$user:" "$home"
chmod 700 "$home"
cd "$home"
set +e
setpriv --reuid="$user" --regid="$user" --init-groups \
  env HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home" USER="$user" LOGNAME="$user" \
  LD_LIBRARY_PATH="$libraries${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" STRELL_CHILD_SANITIZER_DIR="$home/child-reports" \
  LSAN_OPTIONS="$lsan" UBSAN_OPTIONS="$ubsan" TSAN_OPTIONS="$tsan" "$program" "$@"
status=$?
set -e
if [ -n "$reports" ] && [ -n "$(ls -A "$home/child-reports")" ]; then
  mkdir -p "$reports"
  cp "$home/child-reports"/* "$reports"/
fi
exit "$status"
