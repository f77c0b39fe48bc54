#!/usr/bin/env bash
# Makes the game's sounds with sox at build time, so nothing is downloaded: short UI sounds, the
# rising star chimes of the rating panel, a fanfare, an unlock sparkle and a gentle music loop.
# Usage: make_sounds.sh OUT_DIR   (writes OUT_DIR/*.wav; only missing or older files are made)
set -euo pipefail
OUT="$1"
mkdir -p "$OUT"
SELF="$0"
RATE=22050
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

fresh() { [ -f "$OUT/$1" ] && [ "$OUT/$1" -nt "$SELF" ]; }
make() { # name, sox arguments after the output
  local name="$1"; shift
  fresh "$name" && return 0
  sox -q -n -r $RATE -c 1 -b 16 "$TMP/$name" "$@"
  mv "$TMP/$name" "$OUT/$name"
}

# A soft "pop" for buttons, a lower one for back/close.
make ui_tap.wav   synth 0.09 sine 520:980 fade q 0.004 0.09 0.05 gain -7
make ui_back.wav  synth 0.11 sine 700:360 fade q 0.004 0.11 0.06 gain -8
# Wearing and taking off an item: a light swish up and down.
make item_on.wav  synth 0.16 pinknoise synth 0.16 sine amod 7 fade q 0.01 0.16 0.08 highpass 900 gain -14
make item_off.wav synth 0.14 sine 880:440 fade q 0.005 0.14 0.07 gain -12

# Five rising chimes for the stars, a major pentatonic step each.
i=1
for f in 784 880 988 1175 1319; do
  make "star_$i.wav" synth 0.45 pluck $f synth 0.45 sine mix $((f * 2)) fade q 0.002 0.45 0.35 gain -6
  i=$((i + 1))
done

# A short fanfare (C-E-G-C arpeggio) for a finished rating, and a sparkle for an unlock.
if ! fresh rate_fanfare.wav; then
  n=0
  for f in 523 659 784 1047; do
    sox -q -n -r $RATE -c 1 -b 16 "$TMP/f$n.wav" synth 0.14 pluck $f fade q 0.002 0.14 0.05
    n=$((n + 1))
  done
  sox -q -n -r $RATE -c 1 -b 16 "$TMP/f4.wav" synth 0.6 pluck 1047 synth 0.6 sine mix 1568 fade q 0.002 0.6 0.45
  sox -q "$TMP"/f{0,1,2,3,4}.wav "$TMP/rate_fanfare.wav" gain -5
  mv "$TMP/rate_fanfare.wav" "$OUT/rate_fanfare.wav"
fi
make unlock.wav synth 0.5 sine 1200:2400 synth 0.5 sine amod 18 fade q 0.01 0.5 0.3 gain -12

# The jury show: a bright twinkle when a juror's stars appear, a royal two-note chime for a crown,
# and a ribbon-rustle with a bell for a present.
make jury_stars.wav synth 0.35 pluck 1568 synth 0.35 sine mix 2349 fade q 0.002 0.35 0.25 gain -8
make crown.wav synth 0.7 pluck 784 synth 0.7 sine mix 1175 fade q 0.003 0.7 0.5 pad 0 0.05 gain -6
make present.wav synth 0.2 pinknoise highpass 2000 fade q 0.01 0.2 0.1 gain -18 pad 0 0.4

# The music loop: a cheerful 8-bar tune in C major at about 112 beats per minute over a plucked bass.
if ! fresh music_loop.wav; then
  beat=0.268
  melody="E5 G5 A5 G5 E5 C5 D5 E5  F5 A5 C6 A5 G5 E5 D5 C5  E5 G5 A5 G5 E5 C5 D5 E5  D5 F5 E5 D5 C5 G4 C5 C5"
  bass="C3 C3 G2 G2 F2 F2 G2 G2  F2 F2 C3 C3 G2 G2 C3 C3  C3 C3 G2 G2 F2 F2 G2 G2  G2 G2 C3 C3 G2 G2 C3 C3"
  m=0
  for note in $melody; do
    sox -q -n -r $RATE -c 1 -b 16 "$TMP/m$(printf %02d $m).wav" synth $beat pluck "$note" fade q 0.003 $beat 0.12 gain -9
    m=$((m + 1))
  done
  b=0
  for note in $bass; do
    sox -q -n -r $RATE -c 1 -b 16 "$TMP/b$(printf %02d $b).wav" synth $beat pluck "$note" fade q 0.003 $beat 0.1 gain -12
    b=$((b + 1))
  done
  sox -q "$TMP"/m*.wav "$TMP/melody.wav"
  sox -q "$TMP"/b*.wav "$TMP/bass.wav"
  sox -q -m "$TMP/melody.wav" "$TMP/bass.wav" "$TMP/music_loop.wav" gain -2
  mv "$TMP/music_loop.wav" "$OUT/music_loop.wav"
fi
