#!/usr/bin/env bash
# Runs qmllint over each of the application's QML modules through their
# <target>_qmllint targets and writes how many warnings each has.
# Usage: qmllint.sh <build folder> <strict: ON or OFF> <target>...
# Exits 0 when no module has a warning; otherwise 1 when strict, else 77
# (the test shows as skipped, with the counts in its output).
set -uo pipefail
build=$1 strict=$2
shift 2
total=0
for target in "$@"; do
  output=$(cmake --build "$build" --target "${target}_qmllint" -j4 2>&1)
  count=$(grep -c '^Warning: ' <<<"$output")
  printf '%-22s %4d warnings\n' "$target" "$count"
  if [ "$count" -gt 0 ]; then grep -A2 '^Warning: ' <<<"$output"; fi
  total=$((total + count))
done
printf '%-22s %4d warnings\n' "all" "$total"
if [ "$total" -eq 0 ]; then exit 0; fi
if [ "$strict" = "ON" ]; then exit 1; fi
exit 77
