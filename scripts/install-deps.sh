#!/usr/bin/env bash
# Installs every Debian package that building, running, testing and benchmarking Tambrix needs.
# Safe to run again: apt-get skips what is already there.
#   --bench  also what only some benchmarks use (scripts/bench-setup.sh asks for it): gtick, a
#            metronome measured beside the program
# RealtimeKit with its system bus and polkit is among the tests' own packages: the end-to-end test
# of a run's real-time hold starts it (scripts/bench-setup.sh --start-rtkit).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsdl2-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest
  xvfb xauth xdotool x11-utils imagemagick
  desktop-file-utils appstream
  pulseaudio pulseaudio-utils
  pipewire wireplumber pipewire-pulse dbus
  fonts-freefont-ttf fonts-liberation
  at-spi2-core python3-pyatspi
  rtkit polkitd
  locales
  libxkbcommon-x11-0 libxcb-cursor0 libxcb-icccm4 libxcb-image0 libxcb-keysyms1
  libxcb-randr0 libxcb-render-util0 libxcb-shape0 libxcb-xinerama0 libxcb-xkb1
)
if [ "${1:-}" = --bench ]; then
  packages+=(gtick)
fi

. "$(dirname "$0")/apt-packages.sh"
install_packages "${packages[@]}"

# The program's own audience reads a comma as the decimal separator: the tests run the real binary
# and the readout under Hungarian and German locales, so both must exist.
for locale in hu_HU de_DE; do
  if ! locale -a 2>/dev/null | grep -qix "${locale}.utf8"; then
    $SUDO localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
