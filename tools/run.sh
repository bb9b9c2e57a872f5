#!/usr/bin/env bash
# Builds the game, writes the demo data tree and starts Playcourt on it.
# Arguments are passed to the game (for example: win).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DWT_BUILD_TESTS=OFF -DWT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

data="$root/demo-data"
if [ -x "$build/tools/wtbuild/wtbuild" ]; then
  "$build/tools/wtbuild/wtbuild" demo "$data"
fi
mkdir -p "$data"
cd "$data"
# The program takes its options after "-", "/" or "+"; plain words such as
# "win" would be ignored as arguments, so they are passed on as options.
args=()
for a in "$@"; do
  case "$a" in
    [-/+]*|@*) args+=("$a") ;;
    *) args+=("-$a") ;;
  esac
done
exec "$root/$build/game/Playcourt" "${args[@]}"
