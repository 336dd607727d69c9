# Shared steps of the end-to-end checks that drive the real application under
# Xvfb with xdotool. A check script sources this file, calls e2e_main with its
# own arguments and defines e2e_run, which runs inside the virtual display:
#
#   source "$(dirname "$0")/e2e-lib.bash"
#   e2e_run() { e2e_start; e2e_shot overview; e2e_stop; }
#   e2e_main "$@"
#
# Arguments of every check: <saylark executable> <screenshot folder> [saylark-dev].
# Each check runs with a private HOME and XDG folders, never the user's own.

e2e_main() {
  if [ "${1:-}" = "--inside" ]; then
    shift
    E2E_APP=$1 E2E_OUT=$2 E2E_DEV=${3:-}
    : >"$E2E_OUT/app.log"
    # In a subshell of its own, out of any condition, so that the check's
    # first failing step ends it: bash ignores errexit in a function whose
    # status is tested, and a check would go on past a failed step and end
    # with the status of its last. The application goes with the check.
    local status=0
    set +e
    (
      set -e
      trap 'e2e_stop || true' EXIT
      e2e_run
    )
    status=$?
    set -e
    [ "$status" -ne 0 ] || e2e_no_script_errors || status=$?
    exit "$status"
  fi
  local app=$1 out=$2 dev=${3:-}
  mkdir -p "$out"
  E2E_HOME=$(mktemp -d)
  export E2E_HOME
  trap 'rm -rf "$E2E_HOME"' EXIT
  export HOME=$E2E_HOME XDG_DATA_HOME=$E2E_HOME/data XDG_CONFIG_HOME=$E2E_HOME/config
  export XDG_RUNTIME_DIR=$E2E_HOME/runtime XDG_CACHE_HOME=$E2E_HOME/cache
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/saylark" "$XDG_DATA_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
  export QT_QUICK_BACKEND=software LC_ALL=C.UTF-8 TZ=${TZ:-UTC}
  # What the X server says goes to xvfb.log beside the screenshots.
  timeout "${E2E_TIMEOUT:-240}" xvfb-run -a -e "$out/xvfb.log" -s "-screen 0 1400x1000x24" "$0" --inside "$app" "$out" "$dev"
}

# e2e_session_bus: runs the rest of the check on a private session bus of its
# own (dbus-run-session), so nothing reaches the desktop's bus. Call it first
# in e2e_run; it starts the check again inside the bus.
e2e_session_bus() {
  if [ -z "${E2E_BUS:-}" ]; then
    E2E_BUS=1 exec dbus-run-session -- "$0" --inside "$E2E_APP" "$E2E_OUT" "$E2E_DEV"
  fi
}

# e2e_make_db DB MESSAGES: generates a Messages database (seed 5) with
# saylark-dev and prints the busiest person's first address.
e2e_make_db() {
  [ -n "$E2E_DEV" ] || { echo "no saylark-dev given" >&2; return 1; }
  mkdir -p "$(dirname "$1")"
  "$E2E_DEV" make-db "$1" --seed 5 --messages "$2" >/dev/null
  local address
  address=$("$E2E_DEV" people "$1" | head -1 | grep -o '"address":"[^"]*"' | head -1 | cut -d'"' -f4)
  [ -n "$address" ] || { echo "no person in the generated database" >&2; return 1; }
  printf '%s\n' "$address"
}

# e2e_stub_xdg_open: puts an xdg-open first on PATH that only appends its
# arguments, one line per call, to $E2E_HOME/xdg-open.log.
e2e_stub_xdg_open() {
  mkdir -p "$E2E_HOME/stub-bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/xdg-open.log"\n' "$E2E_HOME" >"$E2E_HOME/stub-bin/xdg-open"
  chmod +x "$E2E_HOME/stub-bin/xdg-open"
  export PATH="$E2E_HOME/stub-bin:$PATH"
}

# e2e_sample_variant SCRIPT ARG NAME: the sample conversation changed by a
# script of this folder (SCRIPT IN.json ARG OUT.json), packed as
# $HOME/NAME.saylark with saylark-dev.
e2e_sample_variant() {
  local sample=$HOME/sample.json
  "$E2E_DEV" archive dump "$(dirname "$E2E_APP")/../saylark/sample-resource/Sample.saylark" >"$sample" 2>/dev/null &&
    python3 "$(dirname "$0")/$1" "$sample" "$2" "$HOME/$3.json" &&
    "$E2E_DEV" archive pack "$HOME/$3.json" "$HOME/$3.saylark" >/dev/null
}

# e2e_prefs THEME [TEXT_STEP]: writes the display preferences read at start.
e2e_prefs() {
  E2E_STEP=${2:-0}
  {
    printf '[General]\nsl.theme=%s\n' "$1"
    if [ -n "${2:-}" ]; then printf 'sl.textStep=%s\n' "$2"; fi
  } >"$XDG_CONFIG_HOME/saylark/saylark.conf"
}

# e2e_no_script_errors: fails, naming them, when the application's views
# reported script errors during the check (a file not found, a call on
# null, a name not defined): what the screenshots may not show.
e2e_no_script_errors() {
  local found
  found=$(grep -E '^qrc:.*(No such file or directory|TypeError|ReferenceError|is not a type|is not installed)' \
    "$E2E_OUT/app.log" 2>/dev/null | sort -u || true)
  [ -z "$found" ] || { printf 'script errors in the views:\n%s\n' "$found" >&2; return 1; }
}

# e2e_start [ARGS...]: starts the application and waits for its window; what
# it writes to standard error is kept in app.log beside the screenshots too.
# Now and then a start cannot reach the display at all (seen right after an
# earlier start had ended, with the server up); such a start is made once more.
e2e_start() {
  local attempt
  for attempt in 1 2; do
    local logged
    logged=$(wc -l <"$E2E_OUT/app.log")
    e2e_launch "$@" && return 0
    tail -n +"$((logged + 1))" "$E2E_OUT/app.log" | grep -q 'could not connect to display' || return 1
    [ "$attempt" -eq 1 ] || return 1
    echo "saylark could not reach the display: starting it once more" >&2
    sleep 1
  done
}

# e2e_launch [ARGS...]: one start of e2e_start.
e2e_launch() {
  "$E2E_APP" "$@" 2> >(tee -a "$E2E_OUT/app.log" >&2) &
  E2E_PID=$!
  for _ in $(seq 1 200); do
    E2E_WIN=$(xdotool search --name '^saylark$' 2>/dev/null | head -1 || true)
    [ -n "$E2E_WIN" ] && break
    if ! kill -0 "$E2E_PID" 2>/dev/null; then
      wait "$E2E_PID" 2>/dev/null || true
      E2E_PID=
      # What it wrote on its way out may still be in the pipe to tee.
      sleep 0.3
      echo "saylark exited before its window showed" >&2
      return 1
    fi
    sleep 0.1
  done
  [ -n "$E2E_WIN" ] || { echo "no saylark window after 20 s" >&2; return 1; }
  sleep 1.5
  kill -0 "$E2E_PID" 2>/dev/null || { echo "saylark ended right after its window showed" >&2; return 1; }
  # The window found first may be one that is gone by now: take the shown one.
  E2E_WIN=$(xdotool search --onlyvisible --name '^saylark$' 2>/dev/null | head -1 || echo "$E2E_WIN")
}

# e2e_focus: gives the window the keyboard focus (there is no window manager
# to do it), so the focused item takes keys, not only the window's shortcuts.
e2e_focus() { xdotool windowfocus --sync "$E2E_WIN"; sleep 0.3; }

# e2e_size W H: resizes the window (980 680 is the smallest).
e2e_size() { xdotool windowsize "$E2E_WIN" "$1" "$2"; sleep 0.8; }

# e2e_click X Y: clicks at a point of the window.
e2e_click() { xdotool mousemove --window "$E2E_WIN" "$1" "$2" click 1; sleep "${E2E_SETTLE:-0.6}"; }

# e2e_key KEYS...: sends keys to the window (xdotool names: ctrl+n, Return).
e2e_key() { xdotool key --window "$E2E_WIN" "$@"; sleep "${E2E_SETTLE:-0.6}"; }

# e2e_type TEXT: types text into the focused field.
e2e_type() { xdotool type --delay 40 "$1"; sleep "${E2E_SETTLE:-0.6}"; }

# e2e_has_window: fails unless a window was found; given no window, import
# waits for a click on one, for ever under Xvfb.
e2e_has_window() { [ -n "${E2E_WIN:-}" ] || { echo "no saylark window to look at" >&2; return 1; }; }

# e2e_shot NAME: saves the window as NAME.png in the screenshot folder.
e2e_shot() {
  e2e_has_window || return 1
  import -window "$E2E_WIN" "$E2E_OUT/$1.png"
  [ -s "$E2E_OUT/$1.png" ] || { echo "no screenshot $1" >&2; return 1; }
  echo "screenshot: $E2E_OUT/$1.png"
}

# e2e_stop: ends the application as logging out does (SIGTERM) and waits for
# it. One that has not ended after E2E_STOP_WAIT seconds (20 unless given)
# fails the check, its threads' stacks written out first when gdb is there;
# so does one that had ended by itself.
e2e_stop() {
  [ -n "${E2E_PID:-}" ] || return 0
  local pid=$E2E_PID tenths=0 status=0
  E2E_PID=
  if ! kill "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || status=$?
    echo "saylark had ended by itself, with status $status" >&2
    return 1
  fi
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$tenths" -ge $((${E2E_STOP_WAIT:-20} * 10)) ]; then
      echo "saylark did not end within ${E2E_STOP_WAIT:-20} s of SIGTERM" >&2
      if command -v gdb >/dev/null; then
        gdb -p "$pid" -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
      fi
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
  wait "$pid" 2>/dev/null || true
}

# e2e_open_sample: opens the sample conversation, the library's first row
# (a point inside it at the pass's text step: at the largest, the sidebar's
# button above it is taller and the row's title wraps).
e2e_open_sample() {
  if [ "${E2E_STEP:-0}" -ge 8 ]; then e2e_click 150 400; else e2e_click 150 300; fi
  sleep 1.5
}

# Where e2e_tab clicks: the middle of each segment of the section picker in
# the 980-wide window with the sample open (the picker gives up width to the
# title, so a longer title moves them). Its labels keep one size at every
# text step.
declare -A E2E_TAB_POINT=([overview]="485 68" [messages]="594 68" [topics]="694 68" [search]="784 68")

# e2e_tab NAME: picks a tab of the open conversation (overview, messages, topics, search).
e2e_tab() {
  # shellcheck disable=SC2086
  e2e_click ${E2E_TAB_POINT[$1]}
  sleep 0.6
}

# e2e_pixel X Y: the colour of one point of the window, as ImageMagick writes it.
e2e_pixel() { e2e_has_window && import -window "$E2E_WIN" -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | awk '{print $3}'; }

# e2e_wait_change X Y [SECONDS] [BEFORE]: waits until the colour at a point
# of the window differs from BEFORE (its colour now unless given), at most
# SECONDS (30 unless given).
e2e_wait_change() {
  local before=${4:-$(e2e_pixel "$1" "$2")}
  for _ in $(seq 1 $((${3:-30} * 4))); do
    [ "$(e2e_pixel "$1" "$2")" != "$before" ] && { sleep 0.3; return 0; }
    sleep 0.25
  done
  echo "nothing changed at $1,$2 in ${3:-30} s" >&2
  return 1
}

# e2e_click_and_wait X Y PX PY: clicks at X,Y, then waits until the point
# PX,PY shows another colour (the click's effect is on screen).
e2e_click_and_wait() {
  local before
  before=$(e2e_pixel "$3" "$4")
  xdotool mousemove --window "$E2E_WIN" "$1" "$2" click 1
  e2e_wait_change "$3" "$4" 15 "$before"
}

# e2e_find_person DB ADDRESS SUFFIX: starts the application on the database at
# the smallest window, types ADDRESS into the pick step's search and takes
# the shots "pick-SUFFIX" and "search-SUFFIX". The application stays running.
e2e_find_person() {
  e2e_start --database "$1"
  e2e_size 980 680
  sleep 2
  e2e_shot "pick-$3"
  e2e_type "$2"
  e2e_key Return
  e2e_shot "search-$3"
}
