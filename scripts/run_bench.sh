#!/usr/bin/env bash
# `make bench`: every benchmark program under the build's bench/ folder, then the game's measures
# (bench_game), which end with the table of figures, targets and ratios.
set -euo pipefail
BUILD="${1:-build/default}"
status=0
for b in "$BUILD"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue # the folder also holds build folders
  [ "$(basename "$b")" = bench_game ] && continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
echo "== bench_game"
"$BUILD/bench/bench_game" || status=1
exit $status
