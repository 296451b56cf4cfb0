#!/usr/bin/env bash
# Text files end to end: the real program under Xvfb opens a file, "é" is
# typed at its start as X sends it, Ctrl+S saves, and the saved bytes are
# compared. Each case is a row: file bytes, expected bytes after the edit.
# An LF file keeps LF and holds Windows-1252; a UTF-8 file stays UTF-8; one
# with characters Windows-1252 lacks is read-only and saves its own bytes.
#
#   tests/app/textfile-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: textfile-e2e.sh PROGRAM}
e2e_name=textfile-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir

# name | file bytes (printf) | expected bytes (printf)
cases=(
  'lf|one\ntwo\n|\351one\ntwo\n'
  'utf-8|caf\303\251\nna\303\257ve\n|\303\251caf\303\251\nna\303\257ve\n'
  'utf-8 with crlf and bom|\357\273\277a\r\nb\r\n|\357\273\277\303\251a\r\nb\r\n'
  'utf-8 with greek, read-only|\316\261\316\262 caf\303\251\n|\316\261\316\262 caf\303\251\n'
)

for row in "${cases[@]}"; do
  IFS='|' read -r name bytes expected <<<"$row"
  file=$work/doc.txt
  printf "$bytes" >"$file"
  start_frame "$program" "$file" || fail "$name: no frame window"
  sleep 2
  click_editor
  xdotool key ctrl+Home
  xdotool type --delay 50 'é'
  sleep 0.3
  save_and_compare "$file" "$expected" "$name"
  echo "textfile-e2e: $name passed"
done
