#!/usr/bin/env bash
# Work kept through a crash, end to end: the real program under Xvfb, driven
# by keys as X sends them. Text is typed into two files, the program is
# killed with SIGKILL once it has kept its copies, a new run offers them
# back, the offer is accepted, both documents are saved from the keyboard,
# and the files must hold exactly what was typed; the program then ends
# cleanly and leaves no copies behind.
#
#   tests/app/recovery-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: recovery-e2e.sh PROGRAM}
e2e_name=recovery-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir KILL
recovery=$XDG_STATE_HOME/tessaly/recovery
printf 'first file\r\n' >"$work/one.txt"
printf 'second file\n' >"$work/two.txt"

kept_copies() {
  [ "$(find "$recovery" -name '*.rec' 2>/dev/null | wc -l)" -eq "$1" ]
}

# The frame of the running program, given the keyboard.
frame=''
start() {
  "$program" "$@" &
  pid=$!
  wait_for xdotool search --pid "$pid" --name '^Tessaly' >/dev/null || fail "no frame window"
  frame=$(xdotool search --pid "$pid" --name '^Tessaly' | head -1)
}

start "$work/one.txt" "$work/two.txt"
# The documents open after the frame shows; two.txt opens last and is active.
sleep 3
# No window manager runs: the frame gets the keyboard from xdotool, and a
# click in the active document's editor.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool mousemove --window "$frame" 200 250 click 1
sleep 0.3
xdotool key ctrl+Home
xdotool type --delay 20 'TWO '
xdotool key ctrl+F6
sleep 0.3
xdotool key ctrl+Home
xdotool type --delay 20 'ONE '
# Both changed documents are kept a few seconds after their change.
wait_for kept_copies 2 || fail "no copies kept: $(find "$recovery" 2>&1)"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
[ "$(cat "$work/one.txt")" = $'first file\r' ] || fail "one.txt changed before any save"

# The offer's window; a search by name also lists the frame, which holds
# the offer as its child.
offer=''
find_offer() {
  offer=''
  for w in $(xdotool search --onlyvisible --pid "$pid" --name '^Recover Documents$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w")" = 'Recover Documents' ] && offer=$w
  done
  [ -n "$offer" ]
}
start
wait_for find_offer || fail "no recovery offer"
# Without a window manager the keyboard goes where xdotool puts it.
xdotool windowfocus --sync "$offer" 2>/dev/null || true
sleep 0.3
xdotool key alt+r
offer_gone() { ! find_offer; }
wait_for offer_gone || fail "the offer stayed"
sleep 1
# The recovered documents: the last one is active. Each is saved from the
# keyboard; Ctrl+F6 goes to the other.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool mousemove --window "$frame" 200 250 click 1
sleep 0.3
xdotool key ctrl+s
sleep 0.5
xdotool key ctrl+F6
sleep 0.3
xdotool key ctrl+s
saved() {
  [ "$(cat "$work/one.txt")" = $'ONE first file\r' ] && [ "$(cat "$work/two.txt")" = 'TWO second file' ]
}
wait_for saved || fail "saved files hold: $(od -c "$work/one.txt" "$work/two.txt")"
# Saved documents keep no copies; the killed run's directory went when its
# documents came back.
wait_for kept_copies 0 || fail "copies left after saving: $(find "$recovery")"
[ "$(find "$recovery" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 1 ] ||
  fail "the killed run's directory stayed: $(find "$recovery")"

# A clean end leaves nothing to offer.
xdotool key alt+f
sleep 0.3
xdotool key x
wait_for bash -c "! kill -0 $pid 2>/dev/null" || fail "the frame did not close"
[ -z "$(find "$recovery" -mindepth 1)" ] || fail "a clean end left: $(find "$recovery")"
echo "recovery-e2e: passed"
