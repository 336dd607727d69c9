#!/usr/bin/env bash
# A conversation whose newest message holds 10 MB of text, opened from its
# file: the Messages tab draws within seconds with the message's beginning
# and "Show the whole message", which opens the whole text in a sheet; in
# the light theme and in the dark one at the largest text step, at 980 × 680.
set -euo pipefail
source "$(dirname "$0")/e2e-lib.bash"

PICKER_TOP="700 57"   # inside the section picker: drawn once a conversation shows
LIST_POINT="640 400"  # inside the timeline's list
TOOLBAR_POINT="330 45"  # the toolbar's background, above the title

# Waits until the section picker is drawn over the toolbar: the conversation is open.
wait_open() {
  local waited=0
  until [ "$(e2e_pixel $PICKER_TOP)" != "$(e2e_pixel $TOOLBAR_POINT)" ]; do
    [ $waited -lt 120 ] || { echo "the long conversation did not open" >&2; return 1; }
    sleep 0.5; waited=$((waited + 1))
  done
  sleep 1
}

long_pass() {  # NAME THEME LINK_X LINK_Y [STEP]
  e2e_prefs "$2" "${5:-}"
  e2e_start "$HOME/Long.saylark"
  e2e_size 980 680
  wait_open
  local before; before=$(e2e_pixel $LIST_POINT)
  xdotool mousemove --window "$E2E_WIN" ${E2E_TAB_POINT[messages]} click 1
  # The tab is drawn within seconds, not after minutes of laying out text.
  e2e_wait_change $LIST_POINT 20 "$before"
  sleep 1
  e2e_shot "$1-timeline"
  # "Show the whole message", under the words at the bottom of the list.
  e2e_click_and_wait "$3" "$4" 640 300
  e2e_shot "$1-whole"
  xdotool mousemove --window "$E2E_WIN" 640 400 click --repeat 40 --delay 15 5
  sleep 0.5
  e2e_shot "$1-whole-scrolled"
  e2e_stop
}

e2e_run() {
  [ -n "$E2E_DEV" ] || { echo "no saylark-dev to make the conversation with: skipped"; return 0; }
  e2e_sample_variant long-message.py 10000000 Long
  long_pass light light 440 668
  long_pass dark-largest dark 525 662 8
}

e2e_main "$@"
