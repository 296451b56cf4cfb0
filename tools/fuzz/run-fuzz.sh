#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, outside CI:
#   run-fuzz.sh [spell|store] [seconds]    (default: spell, 1800 seconds)
# spell opens the input bytes as dictionaries; store reads them as a
# sequence of edits on a paragraph store. Installs clang from Debian when it
# is missing. Inputs that crash or hang land in build-fuzz/artifacts-TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:-spell}
seconds=${2:-1800}
build=${TESSALY_FUZZ_BUILD:-$root/build-fuzz}
case $target in
  spell | store) ;;
  *) echo "usage: $0 [spell|store] [seconds]" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang
fi

# Every object is instrumented for coverage and checked by ASan and UBSan;
# only the fuzz targets link the fuzzer's main.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTESSALY_QT=OFF -DTESSALY_BENCH=OFF -DTESSALY_FUZZ=ON >/dev/null

corpus=$build/corpus-$target
artifacts=$build/artifacts-$target
mkdir -p "$corpus" "$artifacts"
if [ "$target" = spell ]; then
  cmake --build "$build" --target spell_fuzz dctbuild -j2
  # Seeds: small main dictionaries compiled from a few words.
  printf 'cat\ncats\ncatalog\ndog\nb\xe9b\xe9\n' >"$build/seed-words.txt"
  "$build/bin/dctbuild" "$build/seed-words.txt" "$corpus/seed-main.dct" >/dev/null
  head -c 2000 /usr/share/dict/american-english-small >"$build/seed-more.txt"
  "$build/bin/dctbuild" "$build/seed-more.txt" "$corpus/seed-more.dct" >/dev/null
  # A damaged file may make one suggestion call read its whole node budget,
  # which takes seconds under this instrumentation; only a walk far longer
  # than that counts as a hang. Fork mode records such an input and goes on,
  # so that one slow input does not end the run.
  options=(-timeout=60 -max_len=8192 -fork=1 -ignore_timeouts=1)
else
  cmake --build "$build" --target store_fuzz -j2
  # Any bytes are a program of edits; the fuzzer starts from nothing.
  options=(-timeout=20 -max_len=4096)
fi

"$build/bin/${target}_fuzz" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "${options[@]}"
