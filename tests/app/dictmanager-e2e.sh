#!/usr/bin/env bash
# The dictionary manager end to end: the real program under Xvfb, driven by
# keys as X sends them. The user dictionary holds three made-up words; the
# Spelling menu opens the manager, one word is deleted, one typed in and
# added, and OK writes the dictionary; then tessaly-spell, reading the same
# user dictionary, must know exactly the words that remain.
#
#   tests/app/dictmanager-e2e.sh PROGRAM TESSALY_SPELL
set -euo pipefail
program=${1:?usage: dictmanager-e2e.sh PROGRAM TESSALY_SPELL}
spell=${2:?usage: dictmanager-e2e.sh PROGRAM TESSALY_SPELL}
e2e_name=dictmanager-e2e
source "$(dirname "$0")/../e2e-common.sh"
on_xvfb "$@"

e2e_workdir
user=$XDG_DATA_HOME/tessaly/CUSTOM.DCT
mkdir -p "$(dirname "$user")"
# The ispell protocol's "*" adds a word to the user dictionary.
printf '*frimp\n*quaxe\n*zorbl\n' | "$spell" -a -p "$user" >/dev/null
unknown() { printf 'frimp plonq quaxe zorbl\n' | "$spell" -l -p "$user" | tr '\n' ' '; }
[ "$(unknown)" = 'plonq ' ] || fail "the words were not added first: $(unknown)"
printf 'Text\n' >"$work/doc.txt"

start_frame "$program" "$work/doc.txt" || fail "no frame window"
sleep 2
click_editor
xdotool key alt+p
sleep 0.3
xdotool key d

wait_for find_window 'Dictionary Manager' || fail "no dictionary manager"
# Without a window manager the dialog does not take the keyboard by itself.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
# The list has the keyboard and FRIMP is its current word: Down selects
# QUAXE, three Tabs reach Delete Selected Words, and space presses it.
xdotool key Down Tab Tab Tab space
sleep 0.3
# Two fields back is the new word's box; Enter adds it.
xdotool key shift+Tab shift+Tab
xdotool type --delay 50 plonq
xdotool key Return
sleep 0.3
xdotool key alt+o
closed_dialog() { ! find_window 'Dictionary Manager'; }
wait_for closed_dialog || fail "OK did not close the manager"
[ "$(unknown)" = 'quaxe ' ] || fail "after OK the unknown words are: $(unknown)"
echo "dictmanager-e2e: passed"
