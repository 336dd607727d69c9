#!/usr/bin/env bash
# Starts the real application under Xvfb with a private home, waits for its
# window "saylark" to be mapped, and saves a screenshot of the screen into
# the output folder: once in the light theme, once in the dark one.
#   screenshot-test.sh <saylark executable> <output folder>
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  # Runs inside xvfb-run: start, wait for the window, shoot, stop.
  app=$2 png=$3
  "$app" &
  pid=$!
  for _ in $(seq 1 200); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"saylark"'; then break; fi
    kill -0 "$pid" 2>/dev/null || { echo "saylark exited before its window showed" >&2; exit 1; }
    sleep 0.1
  done
  xwininfo -root -tree | grep -q '"saylark"' || { echo "no saylark window after 20 s" >&2; kill "$pid"; exit 1; }
  sleep 1.5  # let the first frames settle
  import -window root "$png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  exit 0
fi

app=$1
out=$2
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/saylark" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QUICK_BACKEND=software

for theme in light dark; do
  printf '[General]\nsl.theme=%s\n' "$theme" >"$XDG_CONFIG_HOME/saylark/saylark.conf"
  rm -f "$out/saylark-$theme.png"
  timeout 90 xvfb-run -a -s "-screen 0 1280x860x24" "$0" --inside "$app" "$out/saylark-$theme.png"
  [ -s "$out/saylark-$theme.png" ] || { echo "no screenshot for the $theme theme" >&2; exit 1; }
  echo "screenshot: $out/saylark-$theme.png"
done
