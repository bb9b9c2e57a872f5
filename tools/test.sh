#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (the window tests under a virtual X server), then runs each
# fuzz target briefly over its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/deps.sh

jobs=${WT_JOBS:-$(nproc)}
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DWT_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run_ctest=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600)
status=0
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" "${run_ctest[@]}" || status=$?
else
  "${run_ctest[@]}" || status=$?
fi
# The screen tours' screenshots, kept where CI collects them (also when a
# test failed: they show where).
rm -rf artifacts/tour
for shots in "$build"/testtmp/playcourt_tour*/tour_shots; do
  [ -d "$shots" ] || continue
  mkdir -p artifacts/tour
  cp -r "$shots" "artifacts/tour/$(basename "$(dirname "$shots")")"
done
[ -d artifacts/tour ] && echo "tour screenshots: $root/artifacts/tour"
[ "$status" = 0 ] || exit "$status"

# Fuzz targets need clang's libFuzzer.
if command -v clang++ >/dev/null && [ -n "$(ls fuzz/*/ 2>/dev/null)" ]; then
  fbuild=build/fuzz
  cmake -S . -B "$fbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DWT_SANITIZE=ON -DWT_BUILD_FUZZ=ON -DWT_BUILD_TESTS=OFF -DWT_BUILD_BENCH=OFF >/dev/null
  cmake --build "$fbuild" -j "$jobs"
  bash tools/fuzz.sh "$fbuild" 20
fi
