#!/usr/bin/env bash
# Regenerates every generated art file of the game: the models in assets/models/ and the UI
# images in assets/ui/. Installs Blender and numpy (Debian's blender, python3-numpy) when they are
# missing: as root, through sudo otherwise; without either it prints the line to run.
#
#   tools/art/make.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PACKAGES=(blender python3-numpy python3)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "art: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
  elif command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "art: missing packages; run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq "${missing[@]}"
fi

start=$(date +%s)
"$here/generate.sh"
echo "art: regenerated in $(( $(date +%s) - start )) s"
