#!/usr/bin/env bash
# The headless demo of `make run` without a display: plays scripts/demo.autoplay at a phone and a
# tablet size and prints where the screenshots are.
set -euo pipefail
BUILD="${1:-build/default}"
OUT="${DEMO_OUT:-$BUILD/demo}"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT
for size in 1080x1920 1536x2048; do
  rm -rf "$DATA"/* "$OUT/$size"
  mkdir -p "$OUT/$size"
  SDL_AUDIODRIVER=dummy "$BUILD/bin/brightvale-autoplay" --script scripts/demo.autoplay --size "$size" \
    --out "$OUT/$size" --data "$DATA" --log "$OUT/$size/log.txt" >/dev/null
done
echo "Demo screenshots:"
for size in 1080x1920 1536x2048; do
  echo "  $OUT/$size/"
  ls "$OUT/$size"/*.png | sed 's/^/    /'
done
