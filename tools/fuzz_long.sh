#!/usr/bin/env bash
# Long fuzz runs by hand: each fuzz target of a fuzz build (tools/test.sh
# makes one in build/fuzz) for a number of seconds, seeded from its checked-in
# corpus and from the demo data tree's files of the kinds it reads, a few
# targets at a time. Leaves each target's log and grown corpus, and any
# crash, in the output folder, and prints one line per target: runs,
# coverage (edges and features) at the start and the end, corpus size and
# findings.
#
#   tools/fuzz_long.sh build/fuzz 600 /tmp/fuzz-out [target...]
#
# WT_FUZZ_JOBS (default 4) targets run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?fuzz build folder}" && pwd)
seconds=${2:-600}
out=${3:-$(mktemp -d)}
shift $(( $# < 3 ? $# : 3 ))
jobs=${WT_FUZZ_JOBS:-4}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The demo tree, written by the build's own data builder.
demo="$out/demo"
if [ ! -d "$demo" ]; then
  "$build/tools/wtbuild/wtbuild" demo "$demo" >"$out/demo.log" 2>&1
fi

# The demo files each target reads, by ending.
endings() {
  case "$1" in
    fuzz_wave) echo wav ;;
    fuzz_movie) echo bik ;;
    fuzz_animation) echo "qva qwa" ;;
    fuzz_qwi) echo qwi ;;
    fuzz_font) echo "qvf qwf" ;;
    fuzz_palette) echo pal ;;
    fuzz_model3d) echo 3dm ;;
    fuzz_tile_map) echo qtw ;;
    fuzz_tile_set) echo til ;;
    fuzz_tile_object | fuzz_level_object) echo tob ;;
    fuzz_lvl | fuzz_air_lvl | fuzz_drive_lvl) echo lvl ;;
    *) echo "" ;;
  esac
}

seed() {
  local name=$1 corpus=$2
  mkdir -p "$corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  local e
  for e in $(endings "$name"); do
    find "$demo" -type f -iname "*.$e" -exec sh -c 'for f; do
        cp "$f" "$0/demo_$(echo "${f#*/demo/}" | tr / _)"; done' "$corpus" {} +
  done
  if [ "$name" = fuzz_path_rules ]; then
    # Names as the game stores them, against the files the demo tree holds:
    # "base\nroot\nname".
    local i=0 f
    for f in $(cd "$demo" && find . -type f | sed 's|^\./||' | sort | awk 'NR % 17 == 1'); do
      i=$((i + 1))
      printf '%s\n%s\n%s' "$f" "$(dirname "$f")" "$(echo "..\\$(basename "$f")" | tr / '\\')" >"$corpus/demo_$i"
    done
  fi
}

run_one() {
  local exe=$1 name
  name=$(basename "$exe")
  local corpus="$out/$name/corpus" crashes="$out/$name/crashes"
  rm -rf "$out/$name"
  mkdir -p "$crashes"
  seed "$name" "$corpus"
  local status=0
  (cd "$crashes" && "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
     -artifact_prefix="$crashes/" "$corpus" >"$out/$name/log" 2>&1) || status=$?
  echo "$status" >"$out/$name/status"
}

targets=()
if [ $# -gt 0 ]; then
  for t in "$@"; do targets+=("$(ls "$build"/fuzz/*/"$t")"); done
else
  for exe in "$build"/fuzz/*/fuzz_*; do [ -x "$exe" ] && targets+=("$exe"); done
fi

running=0
for exe in "${targets[@]}"; do
  run_one "$exe" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

printf '%-18s %12s %13s %13s %8s %s\n' target runs "cov start" "cov end" corpus findings
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  log="$out/$name/log"
  first=$(grep -m1 -E '#[0-9]+[[:space:]]+INITED' "$log" | sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+).*/\1\/\2/' || true)
  last=$(grep -E '#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|DONE|INITED)' "$log" | tail -1 |
         sed -E 's|.*cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+)/.*|\1/\2 \3|' || true)
  runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  found=$(find "$out/$name/crashes" -type f | wc -l)
  printf '%-18s %12s %13s %13s %8s %s (exit %s)\n' "$name" "${runs:-?}" "${first:-?}" "${last% *}" \
         "${last#* }" "$found" "$(cat "$out/$name/status")"
done
