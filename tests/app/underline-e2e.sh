#!/usr/bin/env bash
# The misspelling underline's menu end to end: the real program under Xvfb
# opens a file, a right-click lands on a word as X sends it, keys choose in
# the menu, Ctrl+S saves, and the saved bytes are compared. Each case is a
# row: file bytes, the column of the word clicked, the menu keys, expected
# bytes.
#
#   tests/app/underline-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: underline-e2e.sh PROGRAM}
e2e_name=underline-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir

# Where the first text row's cells are in the frame of a first start: the
# frame's menu bar, the document window's title and tool bar lie above it,
# and each cell is 8 pixels wide after the left margin.
row_y=80
cell_x() { echo $((10 + ($1 - 1) * 8 + 4)); }

# name | file bytes (printf) | column | menu keys | expected bytes (printf)
cases=(
  'first suggestion|teh cat\n|2|Down Return|the cat\n'
  'a later word|the cat sat on teh mat\n|17|Down Return|the cat sat on the mat\n'
  'escape changes nothing|teh cat\n|2|Escape|teh cat\n'
)

for row in "${cases[@]}"; do
  IFS='|' read -r name bytes column keys expected <<<"$row"
  file=$work/doc.txt
  printf "$bytes" >"$file"
  start_frame "$program" "$file" || fail "$name: no frame window"
  sleep 2
  click_editor
  xdotool mousemove --window "$win" "$(cell_x "$column")" "$row_y" click 3
  sleep 0.8
  # shellcheck disable=SC2086 # one key per word
  xdotool key --delay 100 $keys
  sleep 0.5
  save_and_compare "$file" "$expected" "$name"
  echo "underline-e2e: $name passed"
done
