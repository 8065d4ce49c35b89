#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing (and only
# those), and puts the game's font in place.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang's libFuzzer runtime is only a recommendation of clang, so it is named;
# the text tests draw with DejaVu Sans as well as IPAex Mincho.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libsdl2-dev libsdl2-ttf-dev
  libpng-dev libjpeg-dev libvorbis-dev libssl-dev libgtest-dev libbenchmark-dev
  fonts-ipaexfont-mincho fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Not root and no sudo: install them as root: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd="sudo"
  fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

mkdir -p data/font
font=/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf
[ -f "$font" ] || font=$(find /usr/share/fonts -name ipaexm.ttf | head -1)
if [ -n "$font" ] && [ ! -f data/font/ipaexm.ttf ]; then
  cp "$font" data/font/ipaexm.ttf
fi
