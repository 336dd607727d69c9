#!/usr/bin/env bash
# The sample's places page (a pin's title shown), the photos grid, an open
# viewer, the people and photos editor, and the send dialog with its outcome,
# at 980 x 680: once light, once dark at the largest text step. The pack each
# pass makes is checked on disk, and a stub xdg-open (no file manager on the
# check's own session bus) receives its folder.
set -uo pipefail
source "$(dirname "$0")/e2e-lib.bash"

CONTENT="640 400"
PIN="540 189"            # a pin of the sample's first framing
scroll_down() { for _ in $(seq 1 "$1"); do xdotool mousemove --window "$E2E_WIN" $CONTENT click 5; done; sleep 0.6; }

# tour NAME: one pass over the screens, the window 1000 high where the
# overview's tiles must show and 980 x 680 for every screenshot. Points of
# the pass's text step: PHOTOS_TILE and PLACES_TILE (1000 high, the overview
# at its top), SEND (680 high, the overview at its end), PREVIEWS (the
# dialog's "Small previews"), PEOPLE ("Photos & names").
tour() {
  local name=$1
  e2e_size 980 680
  e2e_open_sample
  sleep 1
  scroll_down 40
  e2e_click $SEND
  sleep 1
  e2e_shot "$name-send-dialog"
  e2e_click $PREVIEWS
  sleep 2
  e2e_shot "$name-send-outcome"
  # A fresh overview, at its top.
  e2e_tab messages
  e2e_tab overview

  e2e_size 980 1000
  e2e_click $PLACES_TILE
  e2e_size 980 680
  xdotool mousemove --window "$E2E_WIN" $PIN; sleep 0.6
  e2e_shot "$name-places"
  e2e_key alt+Left

  e2e_size 980 1000
  e2e_click $PHOTOS_TILE
  e2e_size 980 680
  e2e_shot "$name-grid"
  e2e_key Return           # the first cell, current once the page shows
  sleep 1
  e2e_shot "$name-viewer"
  e2e_key Escape
  e2e_key alt+Left

  e2e_click $PEOPLE
  e2e_shot "$name-editor"
  e2e_key Escape
}

# check_pack: the pack of the sample lies in the private send folder, 0600,
# with no temporary file beside it (a second pack replaces the first), and
# xdg-open was given that folder in this pass.
check_pack() {
  local folder="$TMPDIR/saylark-$(id -u)/saylark-send"
  [ -s "$folder/Tessa Marlow.saylark" ] || { echo "no pack in $folder" >&2; ls -la "$folder" >&2; return 1; }
  [ "$(stat -c %a "$folder/Tessa Marlow.saylark")" = 600 ] || { echo "the pack is not 0600" >&2; return 1; }
  [ "$(ls -A "$folder" | wc -l)" = 1 ] || { echo "more than the pack in $folder" >&2; ls -la "$folder" >&2; return 1; }
  [ "$(tail -1 "$E2E_HOME/xdg-open.log" 2>/dev/null)" = "$folder" ] || { echo "xdg-open was not given $folder" >&2; return 1; }
}

e2e_run() {
  e2e_session_bus
  e2e_stub_xdg_open
  export TMPDIR=$E2E_HOME/tmp
  mkdir -p "$TMPDIR"

  PHOTOS_TILE="395 805" PLACES_TILE="725 805" SEND="640 581" PREVIEWS="490 365" PEOPLE="867 163"
  e2e_prefs light
  e2e_start
  e2e_focus
  tour light
  e2e_stop
  check_pack || return 1

  PHOTOS_TILE="395 985" PLACES_TILE="860 985" SEND="640 569" PREVIEWS="490 393" PEOPLE="820 163"
  rm -f "$E2E_HOME/xdg-open.log"
  e2e_prefs dark 8
  e2e_start
  e2e_focus
  tour dark-largest-text
  e2e_stop
  check_pack || return 1
}
e2e_main "$@"
