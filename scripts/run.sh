#!/usr/bin/env bash
# Installs what is missing, builds Tessaly (Release) and starts it with the
# files named on the command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build"
exec "$root/build/bin/tessaly" "$@"
