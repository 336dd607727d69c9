#!/usr/bin/env bash
# Runs qmllint over each of the application's QML modules through their
# <target>_qmllint targets, writes how many warnings each has and fails on any
# warning, or when a module's lint could not run at all.
# Usage: qmllint.sh <build folder> <target>...
set -uo pipefail
build=$1
shift
total=0 broken=0
for target in "$@"; do
  if output=$(cmake --build "$build" --target "${target}_qmllint" 2>&1); then status=0; else status=1; fi
  count=$(grep -c '^Warning: ' <<<"$output")
  printf '%-22s %4d warnings\n' "$target" "$count"
  if [ "$count" -gt 0 ]; then
    grep -A2 '^Warning: ' <<<"$output"
  elif [ "$status" -ne 0 ]; then
    printf '%s\nqmllint.sh: %s_qmllint failed without a warning (is qmllint installed?)\n' "$output" "$target"
    broken=1
  fi
  total=$((total + count))
done
printf '%-22s %4d warnings\n' "all" "$total"
[ "$total" -eq 0 ] && [ "$broken" -eq 0 ]
