#!/usr/bin/env bash
# The timeline of the sample conversation, driven with xdotool: each reading
# style, the jump sheet and its date popup, a message menu, selection with
# its bar and the copy note, the "…" menu; in the light and dark themes at 980 × 680, and
# at the largest text step.
set -euo pipefail
source "$(dirname "$0")/e2e-lib.bash"

# Points of the 980 × 680 window (the sidebar is 300 wide, the toolbar 56 high).
JUMP="333 121"
ROW="640 400"

# The style picker and the more button, which grow with the text.
header_points() {  # STEP
  if [ "${1:-}" = 8 ]; then
    BUBBLES="467 134" TRANSCRIPT="627 134" JOURNAL="785 134" MORE="899 134"
  else
    BUBBLES="410 121" TRANSCRIPT="515 121" JOURNAL="618 121" MORE="693 121"
  fi
}

timeline_pass() {  # NAME THEME STEP
  header_points "$3"
  e2e_prefs "$2" "$3"
  e2e_start
  e2e_size 980 680
  e2e_open_sample
  e2e_tab messages
  e2e_shot "$1-bubbles"
  e2e_click $TRANSCRIPT
  e2e_shot "$1-transcript"
  e2e_click $JOURNAL
  e2e_shot "$1-journal"
  e2e_click $BUBBLES
  e2e_click $JUMP
  e2e_shot "$1-jump"
  e2e_key Escape
  xdotool mousemove --window "$E2E_WIN" $ROW click 3
  sleep 0.6
  e2e_shot "$1-menu"
  e2e_key Escape
  e2e_click $MORE
  e2e_shot "$1-more"
  e2e_key Down Return
  e2e_click $ROW
  e2e_click 640 330
  e2e_shot "$1-selection"
  e2e_stop
}

e2e_run() {
  timeline_pass light light ""
  timeline_pass dark dark ""
  timeline_pass step8 light 8
}

e2e_main "$@"
