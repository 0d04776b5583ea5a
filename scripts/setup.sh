#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: when all of
# them are present it returns at once without touching apt.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-multimedia-dev libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libxcb1-dev libxcb-xtest0-dev
  xvfb xauth x11-utils x11-apps imagemagick trayer
  openbox xfwm4 wmctrl xdotool dbus qt6-translations-l10n
  pulseaudio pulseaudio-utils gstreamer1.0-plugins-base
  fonts-dejavu-core locales
  sox python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
