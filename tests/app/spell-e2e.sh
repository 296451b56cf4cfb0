#!/usr/bin/env bash
# A spell check end to end: the real program under Xvfb, driven by keys as
# X sends them. Ctrl+T checks a small document; each word not found is
# answered in the suggestion dialog (a replacement typed into Change To and
# Enter, or Ignore), the document is saved, and its bytes are compared.
# The first word asked about lies in the middle of the screen, where the
# dialog first goes, so the dialog moves off its line. With TESSALY_SHOT set,
# the screen is saved there while the dialog asks about it.
#
#   tests/app/spell-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: spell-e2e.sh PROGRAM}
e2e_name=spell-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir
{
  for n in $(seq 1 16); do printf 'Line %s of the text.\n' "$n"; done
  printf 'Teh cat sat on teh mat.\nThe dgo barked at zorp.\n'
} >"$work/doc.txt"

start_frame "$program" "$work/doc.txt" || fail "no frame window"
sleep 2
click_editor
xdotool key ctrl+t

# The word the dialog asks about shows in its title only as "Suggestions";
# which word it is shows in the saved text. Each answer: the focus to the
# dialog (no window manager gives it), then the keys.
answer() {
  wait_for find_window Suggestions || fail "no question for the answer $*"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool "$@"
  # The run takes the answer and goes on: wait until it scans or asks anew.
  sleep 0.8
}
wait_for find_window Suggestions || fail "the check asked nothing"
if [ -n "${TESSALY_SHOT:-}" ]; then
  sleep 0.5
  import -window root "$TESSALY_SHOT"
fi
# Change To is two steps back from Ignore, which has the focus.
answer key --delay 50 shift+Tab shift+Tab ctrl+a T h e Return
answer key --delay 50 shift+Tab shift+Tab ctrl+a t h e Return
answer key --delay 50 shift+Tab shift+Tab ctrl+a d o g Return
answer key alt+i
# The run has ended when the dialog is gone; a check that changed the text
# shows no message.
for _ in $(seq 1 50); do find_window Suggestions || break; sleep 0.1; done
find_window Suggestions && fail "the dialog still shows after the last answer"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+s
sleep 1

expected=$(
  for n in $(seq 1 16); do printf 'Line %s of the text.\n' "$n"; done
  printf 'The cat sat on the mat.\nThe dog barked at zorp.\n'
)
[ "$(cat "$work/doc.txt")" = "$expected" ] || fail "doc.txt holds: $(tail -2 "$work/doc.txt" | od -c)"
echo "spell-e2e: passed"
