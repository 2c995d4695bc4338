#!/usr/bin/env bash
# Regenerates the game's generated art: the models (Blender, headless) into MODELS_DIR and the UI
# images (plain Python 3) into UI_DIR. Installs nothing: tools/art/make.sh does that first.
#
#   tools/art/generate.sh [MODELS_DIR [UI_DIR]]     (defaults: assets/models and assets/ui)
#
# The output is byte-for-byte reproducible: Blender runs with a fixed thread count (the glTF
# exporter's normals differ in the last bit between one thread and several), Python's string
# hashing is pinned, every generator is seeded, and no file holds a time or an absolute path.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
models="${1:-$root/assets/models}"
ui="${2:-$root/assets/ui}"
mkdir -p "$models" "$ui"

export PYTHONHASHSEED=0
blender_run() {
  local log
  log="$(mktemp)"
  if ! blender -b --factory-startup -t 2 --python "$1" -- "$models" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "generate: $1 failed" >&2
    exit 1
  fi
  # Blender reports a failing script only in its output; the scripts print one line per model.
  if grep -q "^Traceback\|^Error" "$log"; then
    cat "$log" >&2
    rm -f "$log"
    echo "generate: $1 failed" >&2
    exit 1
  fi
  grep -E "^(character|piece)" "$log" || true
  rm -f "$log"
}

command -v blender >/dev/null || { echo "generate: blender is not installed (tools/art/make.sh installs it)" >&2; exit 1; }
blender_run "$here/character.py"
blender_run "$here/pieces.py"
python3 "$here/ui.py" "$ui"
