#!/usr/bin/env bash
# Installs the Debian packages the game needs: scripts/install-deps.sh [--play]
#   (nothing)  everything: the build, the content tool, the tests, benchmarks and CI's tools
#   --play     only what building and playing the game needs (no test or developer tools)
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PLAY=(
  build-essential cmake ninja-build pkg-config
  libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  libpugixml-dev nlohmann-json3-dev libbox2d-dev libsdl2-dev libsdl2-mixer-dev
  python3 python3-cairo sox libsox-fmt-mp3 espeak-ng lame
)
DEVELOP=(
  git libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  clang libclang-rt-14-dev clang-format xvfb xauth imagemagick
)
case "${1:-}" in
  --play) PKGS=("${PLAY[@]}") ;;
  "") PKGS=("${PLAY[@]}" "${DEVELOP[@]}") ;;
  *) echo "usage: $0 [--play]" >&2; exit 2 ;;
esac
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
