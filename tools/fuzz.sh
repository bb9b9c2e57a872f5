#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a number of seconds each,
# starting from its seed corpus in fuzz/corpus/<target>/ (copied, so the
# checked-in seeds stay as they are).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
seconds=${2:-20}
shopt -s nullglob
status=0
for exe in "$build"/fuzz/*/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  echo "fuzzing $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
       "$work" >"$work.log" 2>&1; then
    tail -40 "$work.log"
    echo "fuzz target $name failed"
    status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
