#!/usr/bin/env bash
# Checks the committed art against its generators.
#
#   check_art.sh ui|models|contents SOURCE_DIR
#
# ui:       runs tools/art/ui.py twice; both runs must give exactly the files in assets/ui/.
# models:   runs tools/art/generate.sh twice (Blender); both runs must give exactly the files in
#           assets/models/ and assets/ui/. Skips (77) without Blender or numpy.
# contents: reads the committed models (tools/art/check_models.py, standard library only).
set -euo pipefail

mode="$1"
src="$2"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Compares folder $1 (generated) with $2 (committed): the same names and the same bytes.
same() {
  local gen="$1" committed="$2" bad=0
  local a b
  a="$(cd "$gen" && ls)"
  b="$(cd "$committed" && ls | grep -v '^README.md$')"
  if [ "$a" != "$b" ]; then
    echo "FAIL: $committed holds other files than the generator writes:"
    diff <(echo "$b") <(echo "$a") || true
    bad=1
  fi
  for f in $a; do
    if [ -f "$committed/$f" ] && ! cmp -s "$gen/$f" "$committed/$f"; then
      echo "FAIL: $committed/$f differs from what the generator writes now"
      bad=1
    fi
  done
  return $bad
}

case "$mode" in
  ui)
    for run in 1 2; do
      python3 "$src/tools/art/ui.py" "$tmp/ui$run" >/dev/null
      same "$tmp/ui$run" "$src/assets/ui" || { echo "(run tools/art/make.sh and commit the result)"; exit 1; }
    done
    echo "ui images: two runs, identical to the committed files"
    ;;
  models)
    command -v blender >/dev/null || { echo "SKIP: blender is not installed (tools/art/make.sh installs it)"; exit 77; }
    blender -b --factory-startup --python-exit-code 3 --python-expr "import numpy" >/dev/null 2>&1 ||
      { echo "SKIP: numpy is missing from Blender's Python (python3-numpy; tools/art/make.sh installs it)"; exit 77; }
    for run in 1 2; do
      "$src/tools/art/generate.sh" "$tmp/models$run" "$tmp/ui$run" >/dev/null
      same "$tmp/models$run" "$src/assets/models" || { echo "(run tools/art/make.sh and commit the result)"; exit 1; }
      same "$tmp/ui$run" "$src/assets/ui" || exit 1
    done
    echo "models: two runs, identical to the committed files"
    ;;
  contents)
    python3 "$src/tools/art/check_models.py" "$src/assets/models"
    ;;
  *)
    echo "usage: check_art.sh ui|models|contents SOURCE_DIR" >&2
    exit 2
    ;;
esac
