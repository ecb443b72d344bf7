#!/usr/bin/env bash
# Runs an unprivileged test from a copy of its build that lies below a folder only root may enter
# (as a checkout in /root or in a mktemp -d folder does): the runner must hand its user the
# program and every project library it loads, since the user can read none of them in place.
# Usage: privatecheckout.sh <runner> <build folder> <test program> [arguments...]
set -euo pipefail

runner=$1
build=$(realpath "$2")
program=$(realpath "$3")
shift 3

if [ "$(id -u)" -ne 0 ]; then
  echo "privatecheckout: runs as root only, as CI does" >&2
  exit 77
fi

private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 700 "$private"

# Copies a file of the build to the same place below the private folder.
copy_from_build() {
  local file
  file=$(realpath "$1")
  case $file in
    "$build"/*) ;;
    *) echo "privatecheckout: $file is not in the build folder" >&2; exit 1 ;;
  esac
  local target="$private/build/${file#"$build"/}"
  mkdir -p "$(dirname "$target")"
  cp "$file" "$target"
}

copy_from_build "$program"
while read -r path; do
  path=$(realpath "$path")
  case $path in
    "$build"/*) copy_from_build "$path" ;;
  esac
done < <(ldd "$program" | awk '$2 == "=>" { print $3 }')

copy="$private/build/${program#"$build"/}"
# The copy must load its own libraries: none may come from the build it was copied from.
if ldd "$copy" | grep -F -q "$build/"; then
  echo "privatecheckout: the copy still loads libraries from $build" >&2
  exit 1
fi
bash "$runner" "$copy" "$@"
