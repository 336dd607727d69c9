#!/usr/bin/env bash
# The save wizard driven in the real application: the welcome step, "Get
# started" on a computer without Messages, the access step of
# --preview-access, and with --database (vCards in the Contacts folder) the
# pick step, a search, a save long enough to see it working, and done. Once
# light at the smallest window, once dark at the largest text step.
set -euo pipefail
[ -n "${E2E_TRACE:-}" ] && set -x
source "$(dirname "$0")/e2e-lib.bash"

e2e_run() {
  local db=$HOME/messages/chat.db
  mkdir -p "$XDG_DATA_HOME/saylark/Contacts"
  # The busiest person's first address, to search for.
  local address
  address=$(e2e_make_db "$db" 30000)
  printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Rosa D\xc3\xadaz\r\nTEL:%s\r\nEND:VCARD\r\n' "$address" \
    >"$XDG_DATA_HOME/saylark/Contacts/friends.vcf"

  local theme step suffix
  # E2E_WIZARD_PASSES sets other passes ("theme:step" each) to look at.
  for pass in ${E2E_WIZARD_PASSES:-light: dark:8}; do
    theme=${pass%%:*} step=${pass#*:} suffix=$theme${step:+-text$step}
    e2e_prefs "$theme" "$step"

    e2e_start
    e2e_size 980 680
    e2e_shot "welcome-$suffix"
    # Return on the welcome step is "Get started"; there is no Messages here.
    e2e_key Return
    e2e_shot "missing-$suffix"
    e2e_stop

    e2e_start --preview-access
    e2e_size 980 680
    e2e_shot "access-$suffix"
    e2e_stop

    e2e_find_person "$db" "$address" "$suffix"
    # Tab to the panel's previews switch, then to "Save conversation".
    E2E_SETTLE=0.2 e2e_key Tab Tab space
    e2e_shot "working-$suffix"
    sleep 12
    e2e_shot "done-$suffix"
    e2e_stop
  done
}

e2e_main "$@"
