#!/usr/bin/env bash
# Installs, configures, builds and runs every test through CTest (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh ci

# The tests that read outside input (label "sanitize": WAV files, Wav.dat) run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer; only the tests of that label are built there.
cmake --preset asan >/dev/null
cmake --build --preset asan --target tests_sanitize
ctest --preset asan

# The tests of code that runs on more than one thread (label "threads": the mixer, the sound
# service, the device's keeper) run once more under ThreadSanitizer, which must report nothing.
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target tests_threads
ctest --preset tsan

# The Windows build, cross-built with mingw-w64 (SDL2 from Debian's source, built once): its tests
# that need no window run as .exe files under Wine, in a Wine prefix of the build's own
# (build-windows/wineprefix, made on the first run). The window's test on the Win32 controls needs
# a display: a virtual one when there is none. The run's Wine session ends with it; should the
# script stop before, the trap ends it. The build makes the installer too (wixl, msitools), which an
# end-to-end test installs, upgrades and removes under Wine.
bash scripts/windows-sdl2.sh
. scripts/apt-packages.sh
install_packages "${msi_packages[@]}"
cmake --preset windows >/dev/null
cmake --build --preset windows
trap 'WINEPREFIX="$PWD/build-windows/wineprefix" wineserver -k 2>/dev/null || true' EXIT
(
  if [ -z "${DISPLAY:-}" ]; then
    source harness/harness.sh
    start_xvfb
    trap stop_xvfb EXIT
  fi
  ctest --preset windows
)

# Every Linux test, last, so that the closing summary speaks for the whole Linux suite.
ctest --preset ci "$@"
