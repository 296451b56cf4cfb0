#!/bin/bash
# Compares the suggestion lists of two builds of tessaly-spell over the
# shared misspelling sets, for every method both know: a change meant to make
# suggestions faster must leave every list as it was.
#
#   scripts/compare-suggestions.sh OLD-PROGRAM NEW-PROGRAM [OPTION...]
#
# OPTIONs go to both programs (e.g. -d DICTIONARY). The sets are read from
# $TESSALY_MISSPELLINGS (default: ../shared/data/misspellings beside the
# source tree). Exit status 0 when every list is the same.
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
old=$1
new=$2
shift 2
sets=${TESSALY_MISSPELLINGS:-$(dirname "$0")/../../shared/data/misspellings}
if ! ls "$sets"/*.tsv > /dev/null 2>&1; then
    echo "no misspelling sets (*.tsv) in $sets; set TESSALY_MISSPELLINGS" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each misspelling as a line to check ("^" makes it text, whatever it starts
# with); a private user dictionary keeps both runs alike.
cut -f1 "$sets"/*.tsv | sed 's/^/^/' > "$work/words"
status=0
for method in close phoneme; do
    for program in old new; do
        XDG_DATA_HOME=$work/$program "${!program}" -a --utf8 --method "$method" "$@" \
            < "$work/words" > "$work/$program-$method" 2>&1 || true
    done
    if ! grep -q '^&' "$work/new-$method"; then
        echo "$method: no suggestion lists; the program says:"
        head -5 "$work/new-$method"
        status=1
    elif cmp -s "$work/old-$method" "$work/new-$method"; then
        echo "$method: $(grep -c '^&' "$work/new-$method") lists, all the same"
    else
        echo "$method: lists differ:"
        diff "$work/old-$method" "$work/new-$method" | head -20
        status=1
    fi
done
exit $status
