#!/usr/bin/env bash
# Usage: childsanitizerreports.sh clear|check <folder>
# The folder where the programs the tests start write their sanitizer reports
# (tests/shared/childsanitizerreports.cpp): "clear" empties it before the tests, "check" prints
# every report in it after them and fails when there is one.
set -euo pipefail
action=$1 folder=$2
case $action in
  clear)
    rm -rf "$folder"
    mkdir -p "$folder"
    # The permission tests' children write here as the unprivileged user.
    chmod 1777 "$folder"
    ;;
  check)
    shopt -s nullglob
    reports=()
    for file in "$folder"/*; do
      [ -s "$file" ] || continue
      # LeakSanitizer now and then fails to read a suspended thread's registers under load and
      # says only that; it is no finding (newer sanitizers log it at verbosity 1 only). Any
      # other line in the file still counts.
      if ! grep -qvE '^==[0-9]+==Unable to get registers from thread [0-9]+\.$' "$file"; then
        echo "note: $(basename "$file"): $(head -n 1 "$file")"
        continue
      fi
      reports+=("$file")
    done
    if [ ${#reports[@]} -eq 0 ]; then
      echo "no sanitizer report from a program a test started"
      exit 0
    fi
    for file in "${reports[@]}"; do
      # The name is the starting test's, then the reporting process's id.
      echo "=== $(basename "$file") ==="
      cat "$file"
    done
    echo "childsanitizerreports: ${#reports[@]} sanitizer report(s) from programs the tests started, above" >&2
    exit 1
    ;;
  *)
    echo "usage: $0 clear|check <folder>" >&2
    exit 2
    ;;
esac
