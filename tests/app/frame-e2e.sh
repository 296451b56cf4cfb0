#!/usr/bin/env bash
# The frame window end to end: the real program under Xvfb, driven by keys
# as X sends them. Two files open from the command line, text is typed into
# both, the frame is closed from its File menu and the save prompt answered
# Yes for one and No for the other; then the files on disk and the settings
# file written at the close are checked.
#
#   tests/app/frame-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: frame-e2e.sh PROGRAM}
e2e_name=frame-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir
printf 'first file\r\n' >"$work/one.txt"
printf 'second file\r\n' >"$work/two.txt"

start_frame "$program" "$work/one.txt" "$work/two.txt" || fail "no frame window"
# The documents open after the frame shows; two.txt opens last and is active.
sleep 3
click_editor
xdotool key ctrl+Home
xdotool type --delay 20 'TWO '
# Ctrl+F6 goes to the other document; Ctrl+Home is the editor's.
xdotool key ctrl+F6
sleep 0.3
xdotool key ctrl+Home
xdotool type --delay 20 'ONE '
sleep 0.3
# The visible save prompt, if any. Each answer is checked by what it does,
# not by the prompt's window going away: the next prompt may reuse its id.
prompt=''
find_prompt() {
  prompt=$(xdotool search --onlyvisible --pid "$pid" --name '^Save Changes$' | head -1)
  [ -n "$prompt" ]
}
one_saved() { grep -q '^ONE ' "$work/one.txt"; }
closed() { ! kill -0 "$pid" 2>/dev/null; }
# Presses KEY in the prompt until CHECK holds. Without a window manager a new
# window does not take the keyboard by itself, and a key sent before it has
# the focus is lost: give it the focus and press again while it still shows.
answer() {
  local key=$1 check=$2
  for _ in 1 2 3 4 5; do
    wait_for find_prompt || fail "no save prompt for $key"
    xdotool windowfocus --sync "$prompt" 2>/dev/null || true
    xdotool key "$key"
    for _ in $(seq 1 30); do
      "$check" && return 0
      sleep 0.1
    done
  done
  fail "the save prompt did not take $key"
}
# File, Exit: one.txt is asked first (Yes), then two.txt (No).
xdotool key alt+f
sleep 0.3
xdotool key x
answer alt+y one_saved
answer alt+n closed

[ "$(cat "$work/one.txt")" = $'ONE first file\r' ] || fail "one.txt holds: $(od -c "$work/one.txt")"
[ "$(cat "$work/two.txt")" = $'second file\r' ] || fail "two.txt holds: $(od -c "$work/two.txt")"
ini=$work/config/tessaly/TESSALY.INI
[ -f "$ini" ] || fail "no settings file written"
grep -q "^File1=$work/one.txt" "$ini" || fail "history not written: $(cat "$ini")"
echo "frame-e2e: passed"
