#!/usr/bin/env bash
# Launch to first paint of a 100 MB file: the whole program under Xvfb, from
# the start of its process to the first time a window holding the document's
# editor reaches the screen, with the process's resident memory at that
# moment. Qt's own painting log gives the times (seconds since the process
# started), so the program carries no measuring code.
#
#   bench/app/first-paint.sh [PROGRAM] [PEER_PROGRAM]
#
# PROGRAM defaults to build/bin/tessaly; PEER_PROGRAM, another build of the
# program (an older one, say), is measured in the same run beside it. Each
# is run RUNS times (5 unless set); the best and the median are printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# The measuring runs on a display of its own.
if [ "${1:-}" != --on-xvfb ]; then
  exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" --on-xvfb "$@"
fi
shift
program=${1:-$root/build/bin/tessaly}
peer=${2:-}
runs=${RUNS:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No run may read or write the real settings.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state

# 100 MB of 80-byte lines (79 characters and LF).
file=$work/big.txt
line='lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor i'
(yes "$line" || true) | head -c 100000000 >"$file"

# One run: prints "seconds kilobytes".
measure() {
  local exe=$1 log=$work/log.txt
  : >"$log"
  QT_LOGGING_RULES='qt.widgets.painting=true' QT_MESSAGE_PATTERN='%{time process} %{message}' \
    "$exe" "$file" 2>"$log" &
  local pid=$! seconds=''
  for _ in $(seq 1 600); do
    # The first flush of the screen after the editor widget was drawn.
    seconds=$(awk '/Drawing .* of TTedWidget\(/ { drawn = 1 } drawn && /Flushing/ { print $1; exit }' "$log")
    [ -n "$seconds" ] && break
    sleep 0.05
  done
  local rss
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "${seconds:-none} $rss"
}

# The two programs take turns, so that a machine busy with other work
# weighs on both alike.
ours=() theirs=()
for _ in $(seq 1 "$runs"); do
  ours+=("$(measure "$program")")
  if [ -n "$peer" ]; then theirs+=("$(measure "$peer")"); fi
done

summary() {
  local name=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v name="$name" '
    { t[NR] = $1; m[NR] = $2 }
    END { printf "%-8s first paint best %.3f s, median %.3f s; RSS %.0f MB\n", name, t[1], t[int((NR + 1) / 2)], m[int((NR + 1) / 2)] / 1024 }'
}
summary tessaly "${ours[@]}"
if [ -n "$peer" ]; then summary peer "${theirs[@]}"; fi
