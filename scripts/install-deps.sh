#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Quiet when everything is already present. Run as root or through sudo.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build
  libsqlite3-dev sqlite3
  nlohmann-json3-dev
  libbullet-dev
  librecast-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  python3
  clang libclang-rt-14-dev
  libsdl2-dev libimgui-dev libgl-dev libgl1-mesa-dri zlib1g-dev fonts-dejavu-core
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
