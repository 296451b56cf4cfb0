#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the full
# Release build (Qt tests on the offscreen platform), then the Qt-free tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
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

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALY_SANITIZE=ON -DTESSALY_QT=OFF -DTESSALY_BENCH=OFF >/dev/null
cmake --build "$root/build-asan"
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
