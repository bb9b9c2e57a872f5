#!/usr/bin/env bash
# Builds a Release tree and runs the benchmarks that need a display, each
# under virtual X servers of the sizes it needs: the present benchmark in a
# window at scale 1 (1024 x 768) and at scale 2 (1920 x 1440) and full
# screen, the blit benchmark, and the real program at rest. Set WT_JOBS to
# limit the build's parallel jobs. The other benchmarks run without a
# display: build/bench/<folder>/<program>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/deps.sh

jobs=${WT_JOBS:-$(nproc)}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

echo "== blitters"
"$build/bench/blit/blit_bench"
echo "== presenting, 1024 x 768 (window at scale 1, full screen)"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/video/bench_video"
echo "== presenting, 1920 x 1440 (window at scale 2)"
xvfb-run -a -s "-screen 0 1920x1440x24" "$build/bench/video/bench_video" --benchmark_filter='memcpy|sdl_win/'
echo "== the program at rest (starts virtual X servers of its own)"
"$build/bench/program/playcourt_bench"
