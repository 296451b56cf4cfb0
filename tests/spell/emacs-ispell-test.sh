#!/usr/bin/env bash
# GNU Emacs speaks to tessaly-spell through ispell.el and flyspell, as a user
# who sets only ispell-program-name would: emacs-ispell-test.sh PROGRAM EMACS.
# PROGRAM finds its main dictionary beside it, as in the build tree.
# Two Emacs runs share one personal dictionary; everything they write goes
# to a temporary directory that stands in for the home directory.
set -euo pipefail
program=$1
emacs=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-emacs-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
  XDG_STATE_HOME=$scratch/state XDG_CACHE_HOME=$scratch/cache TESSALY_SPELL=$program
mkdir -p "$HOME"
for step in first again; do
  echo "== $step"
  TESSALY_STEP=$step timeout 120 "$emacs" --batch -Q -l "$here/emacs-ispell.el"
done
# The word Emacs added went to the default user dictionary.
test -s "$XDG_DATA_HOME/tessaly/CUSTOM.DCT"
