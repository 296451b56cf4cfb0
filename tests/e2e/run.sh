#!/usr/bin/env bash
# End-to-end tests: the real program under a real X server, driven by the
# keyboard and the mouse as a user drives it.
#
#   tests/e2e/run.sh PROGRAM [CASE-NAME-PATTERN]
#
# Each case starts PROGRAM on a file of its own in a fresh Xvfb, gives its
# window the keyboard, sends the case's input, saves with Ctrl+S and compares
# the file's bytes with the expected ones. Offscreen tests cannot stand in for
# this: there Qt builds key events from what the test hands it, while here the
# X server, the keyboard map and Qt's input method turn keys into events.
#
# Adding a case: add a row to one of the tables below (or a new table, listed
# in `tables`). A row is four fields separated by " | ":
#
#   name | file bytes | input | expected bytes
#
# - Bytes are printf formats: \r\n for a line end, \xAD for a byte, \\ for a
#   backslash. The program saves with CR LF line ends. Fields are trimmed:
#   write a blank at either end of one as \x20.
# - The input is a list of steps separated by " ; ". A step is an xdotool
#   command ("key Delete Delete", "type abc", "key ctrl+z") or one of:
#     clip TEXT   puts TEXT (a printf format) on the X clipboard
#     sleep S     waits S seconds
#   Before the input the runner saves the file once, which proves that the
#   document has the keyboard (rows hold CR LF files, which this leaves as
#   they are), and the caret stands at the start of the text (ctrl+Home);
#   after the input the runner presses ctrl+s.
#
# A case that needs more than keys (a dialog, a second file) gets a function
# of its own beside run_case; keep the table form where it will do.
#
# The display comes from Xvfb -displayfd, so parallel runs never collide. No
# window manager runs: the window gets the focus from xdotool windowfocus and
# a click in its middle, where the document's editor lies.

set -uo pipefail

program=${1:?usage: run.sh PROGRAM [CASE-NAME-PATTERN]}
filter=${2:-}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

for tool in Xvfb xdotool xclip xmodmap; do
    command -v "$tool" >/dev/null || {
        echo "e2e: $tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    }
done

# Seconds to wait for a window to appear and take the keyboard, and for a
# save to land. Generous: a loaded machine may take long, a passing case
# never waits for them.
readonly WindowTimeout=30
readonly SaveTimeout=20

keys_tables=(
    "Delete inside a line          | hello\r\n          | key Right Right Delete Delete                 | heo\r\n"
    "Delete at a paragraph end     | ab\r\ncd\r\n        | key End Delete                                | abcd\r\n"
    "Delete at the end of the text | ab\r\n              | key ctrl+End Delete                           | ab\r\n"
    "Shift+Delete cuts, types none | abcd\r\n            | key shift+Right shift+Right shift+Delete      | cd\r\n"
    "Backspace inside a line       | hello\r\n          | key End BackSpace BackSpace                   | hel\r\n"
    "Backspace at a line start     | ab\r\ncd\r\n        | key Down BackSpace                            | abcd\r\n"
    "Enter at the end of a line    | \x20\x20ab\r\n      | key End Return ; type c                       | \x20\x20ab\r\nc\r\n"
    "Enter inside a line           | abcd\r\n            | key Right Right Return                        | ab\r\ncd\r\n"
    "Keypad Enter breaks the line  | abcd\r\n            | key Right Right KP_Enter                      | ab\r\ncd\r\n"
    "Escape types nothing          | ab\r\n              | key Right Escape                              | ab\r\n"
    "Tab to the next fixed stop    | ab\r\n              | key Right Tab                                 | a\x20\x20\x20\x20\x20\x20\x20b\r\n"
    "Typing over a selection       | one two\r\n         | key shift+ctrl+Right ; type 1                 | 1two\r\n"
    "Undo and redo                 | ab\r\n              | type xy ; key ctrl+z ; type q ; key ctrl+z ctrl+shift+z | qab\r\n"
    "Paste from the X clipboard    | ab\r\n              | clip one\\r\\ntwo ; key Right ctrl+v          | aone\r\ntwob\r\n"
    "Insert toggles overwrite      | abcd\r\n            | key Insert ; type XY ; key Insert ; type z    | XYzcd\r\n"
    "Ctrl+letter types nothing     | ab\r\n              | key ctrl+b ctrl+e ctrl+g                      | ab\r\n"
)

composed_tables=(
    "Typed accented letter         | ab\r\n              | key Right ; type é€                           | a\xe9\x80b\r\n"
    "Dead key composes             | ab\r\n              | key Right dead_acute e                        | a\xe9b\r\n"
    "Compose key composes          | ab\r\n              | key Right Multi_key equal e                   | a\x80b\r\n"
)

tables=(keys_tables composed_tables)

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-e2e.XXXXXX")
xvfb_pid=
app_pid=
clip_pid=

stop() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null
        # A process that ignores the polite request within two seconds is
        # killed outright, so a hung program never holds the suite up.
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}

cleanup() {
    stop "$clip_pid" "$app_pid" "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The program keeps its settings, dictionary and state under these; none of
# them is the user's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_IM_MODULE XMODIFIERS
# Compose sequences come from the locale's table.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

start_xvfb() {
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local number=
    read -r -t "$WindowTimeout" number <&"$fd"
    exec {fd}>&-
    [ -n "$number" ] || {
        echo "e2e: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    }
    export DISPLAY=:$number
    map_keysyms
}

# Keysyms the rows press that a plain US map lacks get keys of their own
# before any program starts. Otherwise xdotool maps each onto a spare key
# just for its press, and a busy program that reads the key after the map
# was put back sees another key or none.
readonly ExtraKeysyms=(dead_acute Multi_key eacute EuroSign)

map_keysyms() {
    local sym
    for sym in "${ExtraKeysyms[@]}"; do
        xmodmap -pke | grep -qw -- "$sym" || xmodmap -e "keycode any = $sym"
    done
}

# Runs one input step against the window.
step() {
    local window=$1 command=$2 arg
    command=${command#"${command%%[![:space:]]*}"}
    command=${command%"${command##*[![:space:]]}"}
    [ -n "$command" ] || return 0
    case $command in
    clip\ *)
        stop "$clip_pid"
        arg=${command#clip }
        # xclip serves the selection until another program takes it; -quiet
        # keeps it in the foreground so that its pid is ours to stop.
        printf "$arg" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
        clip_pid=$!
        # Wait until the selection is served.
        for _ in $(seq 50); do
            xclip -o -selection clipboard >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        echo "e2e: the clipboard did not take the text" >&2
        return 1
        ;;
    sleep\ *) sleep "${command#sleep }" ;;
    key\ * | type\ *)
        # The keys go where the focus is: make sure it is still ours.
        xdotool windowfocus --sync "$window" 2>>"$work/xdotool.log"
        # Words go to xdotool one by one, the command first, window last.
        # shellcheck disable=SC2086
        xdotool ${command%% *} --window "$window" --delay 30 -- ${command#* } 2>>"$work/xdotool.log"
        ;;
    *)
        echo "e2e: unknown step '$command'" >&2
        return 1
        ;;
    esac
}

# The frame's window: the first visible top-level window whose title starts
# with the program's name.
find_window() {
    timeout "$WindowTimeout" xdotool search --sync --onlyvisible --name '^Tessaly' 2>/dev/null | head -n 1
}

file_stamp() { stat -c '%i %.9Y %s' "$1" 2>/dev/null; }

# wait_for_save FILE STAMP SECONDS: true once FILE's stamp differs from STAMP.
wait_for_save() {
    local file=$1 before=$2 seconds=$3
    for _ in $(seq $((seconds * 10))); do
        [ "$(file_stamp "$file")" != "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# take_keyboard WINDOW FILE: focuses the window, clicks into the document
# and saves it, again until the save lands.
take_keyboard() {
    local window=$1 file=$2 before
    local deadline=$((SECONDS + WindowTimeout))
    while [ $SECONDS -lt $deadline ]; do
        before=$(file_stamp "$file")
        xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
        xdotool key --window "$window" ctrl+s
        wait_for_save "$file" "$before" 3 && return 0
    done
    return 1
}

# run_case NAME FILE-BYTES INPUT EXPECTED-BYTES: prints nothing when the
# saved bytes are the expected ones, else what differs; returns 0 on success.
run_case() {
    local name=$1 bytes=$2 input=$3 expected=$4
    local dir=$work/case file window before
    rm -rf "$dir"
    mkdir -p "$dir"
    file=$dir/text.txt
    printf "$bytes" >"$file"
    printf "$expected" >"$dir/expected"

    "$program" "$file" >"$dir/program.log" 2>&1 &
    app_pid=$!
    window=$(find_window)
    if [ -z "$window" ]; then
        echo "no window appeared" >&2
        return 1
    fi
    # Give the window the keyboard: focus from the X server, then a click in
    # its middle, on the document's editor. The program opens the file after
    # its window shows, and keys that come before the document window are
    # lost; a save (Ctrl+S saves an unchanged file too) proves that the
    # document has the keyboard. The click moves the caret, so the case
    # starts from the start of the text.
    if ! take_keyboard "$window" "$file"; then
        echo "the document did not take the keyboard" >&2
        return 1
    fi
    xdotool key --window "$window" ctrl+Home

    local IFS=';' steps
    read -ra steps <<<"$input"
    unset IFS
    local s
    for s in "${steps[@]}"; do
        step "$window" "$s" || return 1
    done

    before=$(file_stamp "$file")
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" ctrl+s
    local saved=0
    wait_for_save "$file" "$before" "$SaveTimeout" && saved=1
    # A save that is still being written finishes before the compare.
    sleep 0.2
    stop "$clip_pid" "$app_pid"
    clip_pid= app_pid=
    if [ $saved = 0 ]; then
        echo "the file was not saved" >&2
        return 1
    fi
    if ! cmp -s "$file" "$dir/expected"; then
        echo "saved:    $(od -An -c "$file" | tr -d '\n')" >&2
        echo "expected: $(od -An -c "$dir/expected" | tr -d '\n')" >&2
        return 1
    fi
}

trim() {
    local s=$1
    s=${s#"${s%%[![:space:]]*}"}
    printf '%s' "${s%"${s##*[![:space:]]}"}"
}

start_xvfb
passed=0
failed=()
for table in "${tables[@]}"; do
    declare -n rows=$table
    for row in "${rows[@]}"; do
        # Split on " | " (a field may hold a lone "|" of its own).
        rest=$row
        fields=()
        while [[ $rest == *" | "* ]]; do
            fields+=("$(trim "${rest%% | *}")")
            rest=${rest#* | }
        done
        fields+=("$(trim "$rest")")
        if [ ${#fields[@]} -ne 4 ]; then
            echo "e2e: a row of $table does not have four fields: $row" >&2
            exit 1
        fi
        name=${fields[0]}
        [ -z "$filter" ] || [[ $name == *$filter* ]] || continue
        if run_case "$name" "${fields[1]}" "${fields[2]}" "${fields[3]}" 2>"$work/why"; then
            echo "PASS  $name"
            passed=$((passed + 1))
        else
            echo "FAIL  $name"
            sed 's/^/      /' "$work/why"
            failed+=("$name")
        fi
        stop "$clip_pid" "$app_pid"
        clip_pid= app_pid=
    done
    unset -n rows
done

echo "$passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
