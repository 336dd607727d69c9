#!/usr/bin/env bash
# Files from outside that once crashed or blocked the wizard, in the real
# application: a phone backup whose Info.plist nests 200,000 arrays deep
# beside a good one whose name hides a direction override and whose date is
# past 2069, and a temporary folder whose usual name another user took. The
# source menu opens and lists the good backup only, its last entry and
# Ctrl+O open the file chooser, and a save finishes in a
# private folder elsewhere while the squatted name stays as it was. At the
# smallest window: light, dark, and dark at the largest text step.
set -euo pipefail
[ -n "${E2E_TRACE:-}" ] && set -x
source "$(dirname "$0")/e2e-lib.bash"

# The backups: one too deep to read and without a database, one good.
make_backups() {
  local root=$XDG_DATA_HOME/MobileSync/Backup
  mkdir -p "$root/deep" "$root/good"
  python3 - "$root" <<'PY'
import sys
root = sys.argv[1]
head = '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>Device Name</key>'
with open(root + "/deep/Info.plist", "w") as f:
    f.write(head + "<array>" * 200000 + "</array>" * 200000 + "</dict></plist>\n")
with open(root + "/good/Info.plist", "w") as f:
    f.write(head + "<string>Sam\u2019s iPhone\u202E</string><key>Last Backup Date</key>"
            "<date>2071-10-02T08:30:00Z</date></dict></plist>\n")
PY
}

e2e_run() {
  local db=$HOME/messages/chat.db
  local address
  address=$(e2e_make_db "$db" 3000)
  make_backups
  # The usual temporary folder's name, taken by a file.
  export TMPDIR=$HOME/tmp
  mkdir -p "$TMPDIR"
  local squat
  squat=$TMPDIR/saylark-$(id -u)
  printf 'not yours\n' >"$squat"

  local theme step suffix
  for pass in ${E2E_OUTSIDE_PASSES:-light: dark: dark:8}; do
    theme=${pass%%:*} step=${pass#*:} suffix=$theme${step:+-text$step}
    e2e_prefs "$theme" "$step"

    # The link to the other sources sits at the window's foot at the usual
    # text step; at the largest it is below the fold.
    if [ -z "$step" ]; then
      e2e_start
      e2e_size 980 680
      e2e_click 650 637
      sleep 1
      e2e_shot "sources-$suffix"
      kill -0 "$E2E_PID" 2>/dev/null || { echo "the application ended with the menu" >&2; return 1; }
      # The menu's last entry, just below the link, opens the file chooser
      # for a database file.
      e2e_click 650 650
      sleep 1
      e2e_shot "database-chooser-$suffix"
      e2e_key Escape
      # So does Open saylark File… (Ctrl+O) for an archive.
      e2e_key ctrl+o
      sleep 1
      e2e_shot "open-panel-$suffix"
      e2e_key Escape
      e2e_stop
    fi

    e2e_find_person "$db" "$address" "$suffix"
    E2E_SETTLE=0.2 e2e_key Tab Tab space
    sleep 10
    e2e_shot "done-$suffix"
    e2e_stop
  done
  [ "$(cat "$squat")" = "not yours" ] || { echo "the squatted name was changed" >&2; return 1; }
  [ -d "$XDG_RUNTIME_DIR/saylark" ] || { echo "no private folder in the runtime folder" >&2; return 1; }
  ls "$XDG_DATA_HOME/saylark/Library" 2>/dev/null | grep -q . || { echo "nothing was saved" >&2; return 1; }
}

e2e_main "$@"
