#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) over its corpus in fuzz/corpus/<target>/, all at
# once, and fails when any of them reports a crash, a leak or a sanitizer finding.
#   fuzz/run.sh [SECONDS] [TARGET...]
# FUZZ_BUILD_DIR names the Clang build configured with -DJR_FUZZ=ON (default build-fuzz); it is
# configured and built when missing. New inputs the fuzzer finds go to a scratch folder, so the
# corpora in the repository stay as they are; crash files are written to FUZZ_ARTIFACTS (default
# <build>/fuzz-artifacts) and each run's output to <build>/fuzz-logs/<target>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_loader_fuzz btn_manager_fuzz word_list_fuzz input_script_fuzz host_message_fuzz)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
artifacts=${FUZZ_ARTIFACTS:-$build/fuzz-artifacts}
logs=$build/fuzz-logs

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DJR_FUZZ=ON -DJR_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "${JOBS:-8}" --target "${targets[@]}"

mkdir -p "$artifacts" "$logs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  # -rss_limit_mb: a few worlds at once stay far below it; -timeout: one input never takes 10 s.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$t-" "$scratch/$t" "$root/fuzz/corpus/$t" >"$logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/${targets[$i]}.log" | grep -o '[0-9]*$') runs in ${seconds}s, no finding"
  else
    echo "fuzz ${targets[$i]}: FAILED (see $logs/${targets[$i]}.log; inputs in $artifacts)"
    tail -n 40 "$logs/${targets[$i]}.log"
    failed=1
  fi
done
exit $failed
