#!/usr/bin/env bash
# Topics on the sample in the real application: the Topics tab (Discussed,
# then General), a topic's page, one of its sessions and back, and the topic
# exported as plain text through its "More" menu and the export sheet, saved
# through the save dialog under a typed name without its extension into the
# (temporary) Documents folder. The saved file must be "renamed.txt" and hold
# the topic's transcript, the made file must stay in the private export
# folder, and the stub xdg-open must have been handed the saved file's folder
# (the private bus has no file manager). Light and dark
# at 980 x 680, then the largest text step.
set -uo pipefail
source "$(dirname "$0")/e2e-lib.bash"

# Points of the 980 x 680 window (the sidebar is 300 wide, the toolbar 56 high).
FIRST_CARD="640 250"
GENERAL="422 128"
DISCUSSED="630 128"
MORE="812 68"     # the toolbar's primary-action place
SESSION_MESSAGE="480 303"
MAKE="490 579"      # with the line choice shown
DIALOG_SAVE="757 547"

# tour NAME [save]: the pages, each saved as NAME-<page>.png; with "save",
# the topic is exported and saved. SESSION_Y and PLAIN_TEXT_Y place the
# first session row and the "Plain text" card at the pass's text size.
tour() {
  local name=$1
  e2e_open_sample
  e2e_tab topics
  e2e_shot "$name-topics"
  e2e_click $GENERAL
  e2e_shot "$name-topics-general"
  e2e_click $DISCUSSED
  e2e_click $FIRST_CARD
  e2e_shot "$name-topic"
  e2e_click 640 "$SESSION_Y"
  e2e_shot "$name-session"
  xdotool mousemove --window "$E2E_WIN" $SESSION_MESSAGE click 3
  sleep 0.6
  e2e_shot "$name-session-menu"
  e2e_key Escape
  e2e_key alt+Left
  e2e_click $MORE
  e2e_shot "$name-topic-menu"
  e2e_key Down Down Return
  e2e_shot "$name-export"
  e2e_click 490 "$PLAIN_TEXT_Y"
  e2e_shot "$name-export-text"
  for _ in 1 2 3 4 5 6; do xdotool mousemove --window "$E2E_WIN" 490 400 click 5; done
  sleep 0.6
  e2e_shot "$name-export-text-end"
  [ "${2:-}" = save ] || return 0
  e2e_click $MAKE
  sleep 1
  e2e_shot "$name-export-made"
  e2e_click $MAKE   # "Save…" takes the make button's place
  sleep 1
  e2e_shot "$name-save-dialog"
  e2e_key ctrl+a
  e2e_type "renamed"
  e2e_shot "$name-save-dialog-typed"
  e2e_click $DIALOG_SAVE
  sleep 1.5
  e2e_shot "$name-saved"
}

# The saved copy: the topic's transcript, the same bytes as the made file
# (which stays in the private export folder), its folder handed to xdg-open.
check_saved() {
  local saved made
  saved=$E2E_HOME/Documents/renamed.txt
  [ -s "$saved" ] || { echo "nothing saved as renamed.txt in Documents" >&2; ls -la "$E2E_HOME/Documents" >&2; return 1; }
  made=$(find "$TMPDIR" -path '*saylark-export/*' -name '*Flat & kitchen*.txt' | head -1)
  [ -s "$made" ] || { echo "no made file in the export folder" >&2; return 1; }
  cmp -s "$saved" "$made" || { echo "the saved copy differs from the made file" >&2; return 1; }
  grep -q '^— ' "$saved" || { echo "the transcript has no day header" >&2; return 1; }
  grep -qF 'ok flat hunting has officially started' "$saved" || { echo "the topic's words are missing" >&2; return 1; }
  [ -z "$(find "$E2E_HOME/Documents" -name '.*')" ] || { echo "a temporary file was left" >&2; return 1; }
  grep -qxF "$E2E_HOME/Documents" "$E2E_HOME/xdg-open.log" || { echo "xdg-open was not given the folder" >&2; cat "$E2E_HOME/xdg-open.log" >&2; return 1; }
}

e2e_run() {
  e2e_session_bus
  e2e_stub_xdg_open
  export TMPDIR=$E2E_HOME/tmp
  mkdir -p "$TMPDIR" "$E2E_HOME/Documents"

  SESSION_Y=300 PLAIN_TEXT_Y=409
  e2e_prefs light
  e2e_start
  e2e_size 980 680
  tour light save
  e2e_stop
  check_saved || return 1

  SESSION_Y=360 PLAIN_TEXT_Y=555
  e2e_prefs dark 8
  e2e_start
  e2e_size 980 680
  tour dark-largest-text
  e2e_stop
}
e2e_main "$@"
