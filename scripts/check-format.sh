#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from the layout .clang-format
# describes; `clang-format -i FILE` puts a file right.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find app bench editor platform spell tests text tools -name '*.h' -o -name '*.cpp' |
  sort | xargs clang-format --dry-run -Werror
