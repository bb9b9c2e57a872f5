#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only
# when one is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libavcodec-dev libavformat-dev libavutil-dev
          libswscale-dev libswresample-dev libcups2-dev libfreetype-dev fonts-dejavu-core
          libosmesa6-dev xvfb xauth x11-utils imagemagick xdotool
          libespeak-ng-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
