#!/usr/bin/env bash
# Installs whatever the build, the tests and the demo need and is not there yet.
# Does nothing when every package is already installed.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix cmake ninja-build googletest
  wine wine64 fonts-wine xvfb python3
  clang-14 libclang-rt-14-dev clang-format-14
  imagemagick ffmpeg libsixel-examples zlib1g-dev git
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
