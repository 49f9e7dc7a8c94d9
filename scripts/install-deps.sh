#!/usr/bin/env bash
# Installs the Debian packages the build, the content tool, the tests and the desktop game need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  libpixman-1-dev libpugixml-dev nlohmann-json3-dev
  libbox2d-dev libsdl2-dev libsdl2-mixer-dev
  python3 python3-cairo sox libsox-fmt-mp3 espeak-ng lame
  clang libclang-rt-14-dev clang-format xvfb xauth imagemagick
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
