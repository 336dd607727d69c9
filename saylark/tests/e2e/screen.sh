#!/usr/bin/env bash
# The conversation screen in the real application: the sample and a
# 100,000-message conversation, every tab, a search and its session page, a
# "Find again" page and back, "Copy everything as text" read back from the
# clipboard; light and dark, at 980 x 680 and at the largest text step.
set -uo pipefail
source "$(dirname "$0")/e2e-lib.bash"

# Points of the 980 x 680 window (the sidebar at its usual width).
SAMPLE_ROW="150 250"
TAB_OVERVIEW="464 68"; TAB_MESSAGES="568 68"; TAB_TOPICS="672 68"; TAB_SEARCH="776 68"
BACK="318 68"
CONTENT="640 400"
TILE="560 805"          # "Links" in a window 1000 high
COPY_BUTTON="640 549"   # at the end of the overview

scroll_down() { for _ in $(seq 1 "$1"); do xdotool mousemove --window "$E2E_WIN" $CONTENT click 5; done; sleep 0.6; }

# The overview, every tab, a search with its session page, a tile page.
tour() {
  local name=$1
  e2e_click $SAMPLE_ROW
  sleep 1
  e2e_shot "$name-overview"
  scroll_down 6
  e2e_shot "$name-overview-middle"
  scroll_down 30
  e2e_shot "$name-overview-end"
  e2e_click $TAB_MESSAGES
  e2e_shot "$name-messages"
  e2e_click $TAB_TOPICS
  e2e_shot "$name-topics"
  e2e_click $TAB_SEARCH
  e2e_type "run"
  sleep 0.6
  e2e_shot "$name-search"
  e2e_click 640 $SEARCH_FIRST_ROW_Y
  e2e_shot "$name-session"
  e2e_click $BACK
  e2e_shot "$name-search-back"
  e2e_click $TAB_OVERVIEW
}

e2e_run() {
  SEARCH_FIRST_ROW_Y=330
  e2e_prefs light
  e2e_start
  e2e_size 980 680
  tour light
  # A "Find again" tile and back, in a taller window that shows the tiles
  # without scrolling (wheel steps land on no exact place).
  e2e_size 980 1000
  e2e_shot light-tall-overview
  e2e_click $TILE
  e2e_shot light-tile-page
  e2e_key alt+Left
  e2e_shot light-tile-back
  # Copy everything, read back from the clipboard.
  e2e_size 980 680
  scroll_down 40
  sleep 1
  e2e_click $COPY_BUTTON
  xclip -selection clipboard -o >"$E2E_OUT/copied.txt"
  grep -q "^— " "$E2E_OUT/copied.txt" || { echo "the copy has no day header" >&2; return 1; }
  [ "$(grep -c '' "$E2E_OUT/copied.txt")" -gt 600 ] || { echo "the copy is short" >&2; return 1; }
  e2e_stop

  e2e_prefs dark 8
  e2e_start
  e2e_size 980 680
  tour dark-large-text
  e2e_stop

  # A 100,000-message conversation, opened from its file.
  if [ -n "$E2E_DEV" ]; then
    local sample=$HOME/sample.json big=$HOME/Large.saylark
    "$E2E_DEV" archive dump "$(dirname "$E2E_APP")/../saylark/sample-resource/Sample.saylark" >"$sample" 2>/dev/null
    python3 "$(dirname "$0")/large-conversation.py" "$sample" 100000 "$HOME/large.json"
    "$E2E_DEV" archive pack "$HOME/large.json" "$big" >/dev/null
    e2e_prefs light
    e2e_start "$big"
    e2e_size 980 680
    sleep 2
    e2e_shot large-overview
    e2e_click $TAB_SEARCH
    e2e_type "the"
    sleep 1
    e2e_shot large-search
    e2e_stop
  fi
}
e2e_main "$@"
