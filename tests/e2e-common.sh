# Shared by the end-to-end scripts that drive the real program under Xvfb;
# sourced, never run. The sourcing script sets e2e_name first: it prefixes
# every failure message.

# Runs the calling script again under a fresh Xvfb (xvfb-run picks a free
# display) unless it runs on one already. Call it with the script's own
# arguments: on_xvfb "$@". The test command runs the other Qt tests
# offscreen; these need X. Without -noreset the server resets whenever its
# last client leaves, as between two programs of one script or two xdotool
# calls, and a client that connects meanwhile is refused.
on_xvfb() {
  if [ "${TESSALY_ON_XVFB:-}" != 1 ]; then
    TESSALY_ON_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$0" "$@"
  fi
  export QT_QPA_PLATFORM=xcb
}

# Makes the scratch directory of the run, $work, and points the program's
# settings, data and state there, so no run touches the real home. At exit
# the program that start_frame started is ended (with SIGNAL, TERM unless
# given) and the directory goes.
e2e_workdir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-$e2e_name.XXXXXX")
  pid=''
  e2e_signal=${1:-TERM}
  trap 'if [ -n "$pid" ]; then kill -s "$e2e_signal" "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
}

fail() {
  echo "$e2e_name: $*" >&2
  exit 1
}

# Waits until the command succeeds, for at most 20 seconds.
wait_for() {
  for _ in $(seq 1 200); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Starts PROGRAM on the files named after it and waits for its frame
# window: sets pid and win, or returns 1 when no frame shows.
start_frame() {
  "$@" &
  pid=$!
  wait_for xdotool search --pid "$pid" --name '^Tessaly' >/dev/null || return 1
  win=$(xdotool search --pid "$pid" --name '^Tessaly' | head -1)
}

# Sets dialog to the program's shown window named exactly NAME, or returns
# 1 when there is none. xdotool's name search takes a pattern and also
# reports the frame, so each window's name is checked again.
find_window() {
  dialog=''
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" --name "^$1\$"); do
    if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ]; then
      dialog=$w
      return 0
    fi
  done
  return 1
}

# Gives the frame the keyboard, saves the active document with Ctrl+S and
# ends the program; fails, naming LABEL, unless FILE then holds the bytes
# that printf makes of EXPECTED.
save_and_compare() {
  local file=$1 expected=$2 label=$3
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key ctrl+s
  sleep 1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=''
  if ! cmp -s "$file" <(printf "$expected"); then
    fail "$label: saved $(od -An -c "$file"), expected $(printf "$expected" | od -An -c)"
  fi
}

# No window manager runs: the frame gets the keyboard from xdotool, and a
# click puts it in the active document's editor.
click_editor() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool mousemove --window "$win" 200 250 click 1
  sleep 0.3
}
