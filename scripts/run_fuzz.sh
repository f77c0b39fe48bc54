#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build for FUZZ_SECONDS each (default 30), FUZZ_JOBS at a time
# (default 1), seeded from fuzz/corpus/<name>; new inputs go to <build>/corpus/<name>, so the
# checked-in corpus stays small. Prints runs and crashes per target and fails if any crashed.
#   scripts/run_fuzz.sh [BUILD_DIR] [TARGET...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
shift || true
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-1}
out=$build/fuzz-runs
mkdir -p "$out"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

# Inputs a target may need to be long: the catalogue's list files, the priority document's cap.
max_len() {
  case $1 in
    catalogue) echo 40000 ;;
    priority_document) echo 70000 ;;
    scene | template) echo 16000 ;;
    *) echo 8192 ;;
  esac
}

run_one() {
  local name=$1 bin=$build/bin/fuzz_$1 work=$build/corpus/$1
  mkdir -p "$work" "$out/$name"
  # A UB report stops the run as a crash does; leaks are reported at exit of each input.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$bin" -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$out/$name/" -print_final_stats=1 "$work" "$root/fuzz/corpus/$name" \
    >"$out/$name.log" 2>&1
  echo $? >"$out/$name.rc"
}

running=0
for name in "${targets[@]}"; do
  if [ ! -x "$build/bin/fuzz_$name" ]; then
    echo "fuzz_$name: not built in $build" >&2
    exit 1
  fi
  rm -f "$out/$name.rc" "$out/$name"/crash-* "$out/$name"/leak-* "$out/$name"/timeout-* "$out/$name"/oom-*
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-20s %12s %8s\n' target runs crashes
for name in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' | tail -1)
  crashes=$(find "$out/$name" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  rc=$(cat "$out/$name.rc" 2>/dev/null || echo 1)
  [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ] && crashes="? (exit $rc)"
  printf '%-20s %12s %8s\n' "$name" "${runs:-?}" "$crashes"
  [ "$rc" -ne 0 ] && failed=1
done
[ "$failed" -eq 0 ] || echo "see $out/<target>.log and the inputs in $out/<target>/" >&2
exit $failed
