#!/usr/bin/env bash
# Runs every test: installs what is missing, builds (warnings are errors under CI), runs CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
BUILD_DIR="${BUILD_DIR:-$root/build}" "$root/scripts/build.sh" -DJR_WERROR=$werror "$@"
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 600
