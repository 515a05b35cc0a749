#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and playing need.
# Does nothing when they are all there already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang clang-format
  libgtest-dev libgmock-dev
  zlib1g-dev libsdl2-dev libsdl2-image-dev libsqlite3-dev libpng-dev libjpeg-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libimgui-dev libstb-dev libtomlplusplus-dev
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont libvorbis-dev libmpg123-dev
  libsdl2-mixer-dev
  libenet-dev libffi-dev
  libx11-dev xvfb libgtk-3-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  lua5.4 valgrind
  xvfb xauth xfonts-base bc
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
