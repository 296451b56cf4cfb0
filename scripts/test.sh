#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the full
# Release build (Qt tests on the offscreen platform), then every test but the
# end-to-end ones again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen

# The layout is checked first, so a misformatted file fails before the build.
"$root/scripts/check-format.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# The second pass builds everything again, the Qt widgets and the
# application included, under AddressSanitizer and UndefinedBehaviorSanitizer.
# The end-to-end tests (label e2e) drive the program under Xvfb with
# timed key steps; they run in the first pass only.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF >/dev/null
cmake --build "$root/build-asan"
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -LE e2e
