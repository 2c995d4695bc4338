#!/usr/bin/env bash
# Plays jumprun: installs what is missing, builds, and opens the game window on build index 0.
# Extra arguments go to the program (for example --headless, --frames N, --script FILE,
# --record FILE). Without a display the program says so in one line and points to --headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
BUILD_DIR="$root/build" "$root/scripts/build.sh" >/dev/null
exec "$root/build/apps/jumprun" "$@"
