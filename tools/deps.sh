#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed: installs the
# missing ones when run as root or with sudo, and otherwise says which apt-get line to run.
set -euo pipefail

# xnurvo (the X11 backend) builds with XCB, xkbcommon and rsvg-convert (its window icon); its
# tests run it under Xvfb with and without openbox, driven by xdotool and read with xwininfo.
x11_packages=(pkg-config libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xkb-dev
              libxcb-damage0-dev libxcb-xtest0-dev libxkbcommon-dev libxkbcommon-x11-dev
              librsvg2-bin xvfb xdotool openbox x11-utils x11-xserver-utils xterm)
packages=(cmake g++ make libgtest-dev libncurses-dev libfreetype-dev libpng-dev fonts-dejavu-core
          tmux python3 procps clang-format-14 "${x11_packages[@]}" ${NURVO_EXTRA_PACKAGES:-})

command -v dpkg-query >/dev/null 2>&1 || exit 0   # not a Debian system: let the build tell

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Other builds may hold apt's lock for a while: wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600)
line="${apt[*]} install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -q
  DEBIAN_FRONTEND=noninteractive $line
elif command -v sudo >/dev/null 2>&1 && sudo -v 2>/dev/null; then
  echo "Installing with sudo: ${missing[*]}"
  sudo DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -q
  sudo DEBIAN_FRONTEND=noninteractive $line
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo ${apt[*]} update && sudo $line" >&2
  exit 1
fi
