#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessaly
# need, skipping those already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  qt6-base-dev qt6-qpa-plugins libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  wamerican-large wamerican-small wbritish scowl
  fonts-dejavu-core
  hunspell hunspell-en-us libhunspell-dev aspell aspell-en libaspell-dev
  clang-format
  xvfb xdotool xclip x11-xserver-utils imagemagick
  emacs-nox
  poppler-utils
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
