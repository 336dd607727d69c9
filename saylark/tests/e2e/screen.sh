#!/usr/bin/env bash
# The conversation screen in the real application: the sample and a
# 100,000-message conversation, every tab, a search and its session page, a
# "Find again" page and back, "Copy everything as text" read back from the
# clipboard; light at the usual text size and dark at the largest text step,
# at 980 x 680.
set -euo pipefail
source "$(dirname "$0")/e2e-lib.bash"

# Points of the 980 x 680 window: the section picker's segments are the
# shared E2E_TAB_POINT; the first search result lies under the field, the
# sender filter, the chips and the header.
PICKER_TOP="700 57"     # inside the picker, above the labels: drawn once a conversation shows
FIRST_RESULT="640 310"
TILE="560 805"          # "Links", in a window 1000 high
COPY_BUTTON="640 840"   # at the end of the overview, in a window 1000 high

# A segment, then the frame that shows it chosen (its background, above
# the label, changes with the tab's content).
segment() {
  local x y
  read -r x y <<<"${E2E_TAB_POINT[$1]}"
  e2e_click_and_wait "$x" "$y" "$x" 57
}

# The overview and every tab as reached, the search with its hits; with
# "session", a hit's session page and back to the search by Alt+Left.
tour() {  # NAME QUERY [session]
  e2e_shot "$1-overview"
  segment messages
  e2e_shot "$1-messages"
  segment topics
  e2e_shot "$1-topics"
  segment search
  e2e_type "$2"
  e2e_shot "$1-search"
  if [ "${3:-}" = session ]; then
    e2e_click $FIRST_RESULT
    e2e_shot "$1-session"
    e2e_key alt+Left
    e2e_shot "$1-search-back"
  fi
  segment overview
}

# The large conversation's file, made while the sample is driven.
make_large() { e2e_sample_variant large-conversation.py 100000 Large; }

e2e_run() {
  E2E_SETTLE=0.4
  local maker=""
  if [ -n "$E2E_DEV" ]; then make_large & maker=$!; fi

  e2e_prefs light
  e2e_start
  e2e_size 980 680
  e2e_open_sample
  local picker; picker=$(e2e_pixel $PICKER_TOP)
  tour light lisbon session
  # A "Find again" tile and back, then "Copy everything as text", in a
  # window tall enough to show them without exact scrolling.
  e2e_size 980 1000
  e2e_click $TILE
  e2e_shot light-tile-page
  e2e_key alt+Left
  xdotool mousemove --window "$E2E_WIN" 640 500 click --repeat 30 --delay 15 5
  sleep 0.5
  e2e_shot light-overview-end
  e2e_click $COPY_BUTTON
  xclip -selection clipboard -o >"$E2E_OUT/copied.txt"
  grep -q "^— " "$E2E_OUT/copied.txt" || { echo "the copy has no day header" >&2; return 1; }
  [ "$(grep -c '' "$E2E_OUT/copied.txt")" -gt 600 ] || { echo "the copy is short" >&2; return 1; }
  e2e_stop

  e2e_prefs dark 8
  e2e_start
  e2e_size 980 680
  e2e_open_sample
  tour dark-largest-text lisbon session
  e2e_stop

  # The 100,000-message conversation, opened from its file.
  if [ -n "$maker" ]; then
    wait "$maker" || { echo "the large conversation was not made" >&2; return 1; }
    e2e_prefs light
    e2e_start "$HOME/Large.saylark"
    e2e_size 980 680
    # The picker's colour as the sample showed it: the large file may open
    # before the first look, so waiting for a change could wait forever.
    local waited=0
    until [ "$(e2e_pixel $PICKER_TOP)" = "$picker" ]; do
      [ $waited -lt 120 ] || { echo "the large conversation did not open" >&2; return 1; }
      sleep 0.5; waited=$((waited + 1))
    done
    e2e_shot large-overview
    segment search
    e2e_type "running miles"
    sleep 0.5
    e2e_shot large-search
    e2e_stop
  fi
}
e2e_main "$@"
