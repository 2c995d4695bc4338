#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play, when some are missing.
# Runs apt-get as root, through sudo otherwise; without either it prints the line to run.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libtinygltf-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libglew-dev fontconfig fonts-wqy-microhei
  xvfb xauth xdotool libgl1-mesa-dri libfontconfig-dev zlib1g-dev librsvg2-bin
  openjdk-17-jdk-headless
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: missing packages; run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
