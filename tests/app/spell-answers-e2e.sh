#!/usr/bin/env bash
# The answers that outlast one word, end to end: the real program under Xvfb
# opens a file, Ctrl+T starts the check, each question of the suggestion
# dialog is answered with keys as X sends them, Ctrl+S saves, and the saved
# bytes are compared; a question more or less than the answers fails. Each
# case is a row: file bytes, the steps in order, expected bytes. A step is a
# key pressed in the dialog (alt+i Ignore, alt+g Ignore All, alt+l Change
# All, Return in "Change To" Change, Escape Cancel) or to:WORD, which puts
# WORD into "Change To" and leaves the keyboard there.
#
#   tests/app/spell-answers-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: spell-answers-e2e.sh PROGRAM}
e2e_name=spell-answers-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir

# name | file bytes (printf) | answers | expected bytes (printf)
cases=(
  'change all|wrold zzqv, wrold.\n|to:world alt+l alt+i|world zzqv, world.\n'
  'ignore all|zzqv wrold zzqv\n|alt+g to:world Return|zzqv world zzqv\n'
  'cancel after a change|Teh sat\nwrold\n|to:The Return Escape|The sat\nwrold\n'
)

# The suggestion dialog is named "Suggestions" only while it waits for an
# answer ("Suggestions: Scanning..." while the check scans).
answer() {
  local step=$1
  wait_for find_window Suggestions || fail "$name: no question for $step"
  # Without a window manager the dialog does not take the keyboard by itself.
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  case $step in
    to:*)
      # Each question starts on Ignore; "Change To" is two fields back.
      xdotool key shift+Tab shift+Tab ctrl+a
      xdotool type --delay 50 "${step#to:}"
      ;;
    *)
      xdotool key "$step"
      # The next question shows in the same window: let the scan begin.
      sleep 1
      ;;
  esac
}

for row in "${cases[@]}"; do
  IFS='|' read -r name bytes answers expected <<<"$row"
  file=$work/doc.txt
  printf "$bytes" >"$file"
  start_frame "$program" "$file" || fail "$name: no frame window"
  sleep 2
  click_editor
  xdotool key ctrl+t
  for step in $answers; do answer "$step"; done
  for _ in $(seq 1 50); do find_window Suggestions || break; sleep 0.1; done
  find_window Suggestions && fail "$name: a question was left unanswered"
  save_and_compare "$file" "$expected" "$name"
  echo "spell-answers-e2e: $name passed"
done
