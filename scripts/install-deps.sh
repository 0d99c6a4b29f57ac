#!/usr/bin/env bash
# Installs what Brackwen needs to build, run and test, by Debian package name.
# Returns at once when everything is already present.
set -eu

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libx11-dev
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev clang-format
  freedoom chocolate-doom
  xvfb xdotool openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
