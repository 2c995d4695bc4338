#!/usr/bin/env bash
# Plays jumprun: installs what is missing, builds, and starts the game from build index 0.
# Extra arguments go to the program (for example --headless, --frames N, --script FILE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
BUILD_DIR="$root/build" "$root/scripts/build.sh" >/dev/null
exec "$root/build/apps/jumprun" --headless "$@"
