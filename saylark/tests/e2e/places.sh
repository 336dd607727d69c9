#!/usr/bin/env bash
# The places page, the photos grid, an open viewer, the people and photos
# editor, and the send dialog with its outcome, on the sample; light and
# dark, at 980 x 680, and the places page and the grid at the largest text
# step. The made pack is checked
# on disk, and a stub xdg-open (no file manager on the bus) receives its folder.
set -uo pipefail
source "$(dirname "$0")/e2e-lib.bash"

# Points of the window at 980 x 1000, where the overview's tiles show.
SAMPLE_ROW="150 250"
BACK="318 68"
CONTENT="640 400"
PHOTOS_TILE="395 805"
PLACES_TILE="725 805"
PEOPLE_BUTTON="867 163"
SEND_BUTTON="640 901"   # at the end of the overview
FIRST_CELL="360 150"
SMALL_PREVIEWS="490 558"
scroll_down() { for _ in $(seq 1 "$1"); do xdotool mousemove --window "$E2E_WIN" $CONTENT click 5; done; sleep 0.6; }

TAB_OVERVIEW="464 68"; TAB_MESSAGES="568 68"
TEXT_SMALLER="861 68"; TEXT_LARGER="901 68"

# shot NAME: saves the window; in the dark pass also at the largest text
# step (the text-size buttons change it in place), then back.
shot() {
  e2e_shot "$1"
  if [ "$BIG" = 1 ]; then
    for _ in $(seq 1 8); do xdotool mousemove --window "$E2E_WIN" $TEXT_LARGER click 1; sleep 0.15; done
    sleep 0.8
    e2e_shot "$1-largest-text"
    for _ in $(seq 1 8); do xdotool mousemove --window "$E2E_WIN" $TEXT_SMALLER click 1; sleep 0.15; done
    sleep 0.8
  fi
}

# The send dialog first (the overview scrolled to its end), then a fresh
# overview for the places page, the grid, the viewer and the editor.
tour() {
  local name=$1
  e2e_size 980 1000
  e2e_click $SAMPLE_ROW
  sleep 1
  scroll_down 40
  e2e_click $SEND_BUTTON
  sleep 1
  e2e_shot "$name-send-dialog"
  if [ "$name" = light ]; then
    e2e_click $SMALL_PREVIEWS
    sleep 2
    e2e_shot "$name-send-outcome"
  else
    e2e_key Escape
  fi
  e2e_click $TAB_MESSAGES
  e2e_click $TAB_OVERVIEW
  e2e_click $PLACES_TILE
  sleep 0.5
  e2e_size 980 680
  xdotool mousemove --window "$E2E_WIN" 640 250; sleep 0.4
  shot "$name-places"
  e2e_click $BACK
  e2e_size 980 1000
  e2e_click $PHOTOS_TILE
  e2e_size 980 680
  sleep 1
  shot "$name-grid"
  e2e_click $FIRST_CELL
  sleep 1.5
  e2e_shot "$name-viewer"
  e2e_key Escape
  e2e_click $BACK
  e2e_size 980 1000
  e2e_click $PEOPLE_BUTTON
  e2e_size 980 680
  e2e_shot "$name-editor"
  e2e_key Escape
}

e2e_run() {
  export TMPDIR=$HOME/tmp PATH=$HOME/bin:$PATH
  mkdir -p "$TMPDIR" "$HOME/bin"
  printf '#!/bin/sh\necho "$@" >>"%s/xdg-open.log"\n' "$HOME" >"$HOME/bin/xdg-open"
  chmod +x "$HOME/bin/xdg-open"

  BIG=0
  e2e_prefs light
  e2e_start
  tour light
  e2e_stop

  local pack="$TMPDIR/saylark-$(id -u)/saylark-send/Tessa Marlow.saylark"
  [ -s "$pack" ] || { echo "no pack at $pack" >&2; ls -laR "$TMPDIR" >&2; return 1; }
  [ "$(stat -c %a "$pack")" = 600 ] || { echo "the pack is not 0600" >&2; return 1; }
  grep -q "saylark-send" "$HOME/xdg-open.log" || { echo "xdg-open was not given the folder" >&2; return 1; }

  BIG=1
  e2e_prefs dark
  e2e_start
  tour dark
  e2e_stop
}
e2e_main "$@"
