#!/usr/bin/env bash
# The soak: two hours of game time looping the shipped levels in one game world (the disabled
# test Soak.DISABLED_TwoHoursOfTheShippedLevels of jr_reliability_tests), in a release build and,
# with --asan, in a sanitizer build (AddressSanitizer with LeakSanitizer and UBSan).
#   scripts/soak.sh [--asan] [game seconds, default 7200]
# BUILD_DIR overrides the build folder (default build-soak, or build-soak-asan with --asan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
if [ "${1:-}" = "--asan" ]; then sanitize=ON; shift; fi
seconds="${1:-7200}"
default_dir="$root/build-soak"
[ "$sanitize" = ON ] && default_dir="$root/build-soak-asan"
dir="${BUILD_DIR:-$default_dir}"
cmake -S "$root" -B "$dir" -G Ninja -DJR_SANITIZE=$sanitize >/dev/null
cmake --build "$dir" --target jr_reliability_tests -j "${JOBS:-8}"
export JR_ASSET_DIR="$root/assets" JR_SOAK_GAME_SECONDS="$seconds"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
cd "$root"
start=$(date +%s)
"$dir/tests/reliability/jr_reliability_tests" --gtest_also_run_disabled_tests \
  --gtest_filter='Soak.DISABLED_TwoHoursOfTheShippedLevels'
echo "soak: ${seconds} s of game time in $(( $(date +%s) - start )) s of wall time, sanitizers ${sanitize}"
