#!/usr/bin/env bash
# `make bench`: every benchmark program under the build's bench/ folder, then the whole-run figures.
set -euo pipefail
BUILD="${1:-build/default}"
status=0
for b in "$BUILD"/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
exit $status
