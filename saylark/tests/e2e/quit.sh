#!/usr/bin/env bash
# The application ended from outside in the middle of a save: SIGTERM (what
# logout and shutdown send) ends it as closing its window does. Its status
# says the signal was handled, no snapshot of the messages is left in the
# temporary folder and no half-made conversation in the library.
set -euo pipefail
[ -n "${E2E_TRACE:-}" ] && set -x
source "$(dirname "$0")/e2e-lib.bash"

# The snapshot folders of process $1, wherever the private temporary folder is.
snapshots_of() {
  find "$E2E_HOME" "${TMPDIR:-/tmp}" -maxdepth 3 -type d -name "saylark-snapshot-$1-*" 2>/dev/null || true
}

e2e_run() {
  [ -n "$E2E_DEV" ] || { echo "no saylark-dev given" >&2; return 1; }
  export TMPDIR=$E2E_HOME/tmp
  mkdir -p "$TMPDIR" "$HOME/messages"
  local db=$HOME/messages/chat.db address
  "$E2E_DEV" make-db "$db" --seed 5 --messages 60000 >/dev/null
  "$E2E_DEV" people "$db" >"$HOME/people.json"
  address=$(head -1 "$HOME/people.json" | grep -o '"address":"[^"]*"' | head -1 | cut -d'"' -f4)
  [ -n "$address" ] || { echo "no person in the generated database" >&2; return 1; }
  e2e_prefs light

  e2e_start --database "$db"
  e2e_size 980 680
  sleep 2
  [ -n "$(snapshots_of "$E2E_PID")" ] || { echo "no snapshot while the database is open" >&2; return 1; }
  e2e_type "$address"
  e2e_key Return
  # Tab to the panel's previews switch, then to "Save conversation".
  E2E_SETTLE=0.2 e2e_key Tab Tab space
  sleep 0.8
  e2e_shot saving-before-term

  # Ended here, not by e2e_stop.
  local pid=$E2E_PID status=0
  E2E_PID=
  kill -TERM "$pid"
  wait "$pid" || status=$?
  [ "$status" -eq 143 ] || { echo "ended with status $status, not as a handled SIGTERM (143)" >&2; return 1; }
  local left
  left=$(snapshots_of "$pid")
  [ -z "$left" ] || { echo "snapshot left behind: $left" >&2; return 1; }
  left=$(find "$XDG_DATA_HOME/saylark" -maxdepth 2 -name '.importing-*' 2>/dev/null || true)
  [ -z "$left" ] || { echo "half-made conversation left: $left" >&2; return 1; }
  echo "SIGTERM mid-save: status 143, nothing left"
}

e2e_main "$@"
