#!/usr/bin/env bash
# Printing end to end: the real program under Xvfb opens a file, File >
# Export as PDF writes the name typed into its file dialog, and pdftotext
# reads the page back: the file name in the header, the lines as the
# screen shows them (a tab to its stop, as far as the blanks of the line
# after it reach; a soft hyphen as a hyphen; a control character as its
# caret letter) and "Page 1" in the footer.
#
#   tests/app/print-e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: print-e2e.sh PROGRAM}
e2e_name=print-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir
file=$work/doc.txt
pdf=$work/doc.pdf
printf 'ab\t12\r\nab      12\r\nco\xadoperate a\x01b\r\n' >"$file"

start_frame "$program" "$file" || fail "no frame window"
sleep 2
click_editor
# File, Export as PDF (its access key is D).
xdotool key alt+f
sleep 0.5
xdotool key d
wait_for find_window 'Export as PDF' || fail "no file dialog"
# The file name field has the dialog's focus; the dialog needs X's.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "$pdf"
xdotool key Return
# The file grows while the job writes it; pdfinfo reads only a whole one.
wait_for test -s "$pdf" || fail "no PDF written"
wait_for bash -c "pdfinfo '$pdf' >/dev/null 2>&1" || fail "the PDF does not read back"

got=$(pdftotext -layout "$pdf" - | sed -e 's/\f//' -e 's/^ *//' -e 's/ *$//' -e '/^$/d')
mapfile -t lines <<<"$got"
[ "${#lines[@]}" = 5 ] || fail "the page reads: $got"
[ "${lines[0]}" = doc.txt ] || fail "header: ${lines[0]}"
[ "${lines[1]}" = "${lines[2]}" ] || fail "the tab reaches '${lines[1]}', the blanks '${lines[2]}'"
[ "${lines[3]}" = 'co-operate aAb' ] || fail "the odd bytes read: ${lines[3]}"
[ "${lines[4]}" = 'Page 1' ] || fail "footer: ${lines[4]}"
echo "print-e2e: ok"
