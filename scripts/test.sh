#!/usr/bin/env bash
# Installs, configures, builds and runs every test through CTest (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh ci

# The tests that read outside input (label "sanitize": WAV files, Wav.dat) run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer; only those targets are built there.
cmake --preset asan >/dev/null
cmake --build --preset asan --target wav_decode_test settings_file_test sound_cache_test
ctest --preset asan

# The tests of code that runs on more than one thread (label "threads": the mixer, the sound
# service, the reopening thread) run once more under ThreadSanitizer, which must report nothing.
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target mixer_test sdl_output_test sound_cache_test
ctest --preset tsan

# The Windows build, cross-built with mingw-w64 (SDL2 from Debian's source, built once): its tests
# that need no window run as .exe files under Wine, in a Wine prefix of the build's own made on
# the first run (Wine's notes that it has no 32-bit part are harmless: every program here is
# 64-bit). Wine's server is stopped afterwards, whatever the outcome.
bash scripts/windows-sdl2.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  DISPLAY="" wineboot -i
fi
# One Wine server for the whole stage: started afresh for each test, it would cost seconds each.
# The window's test on the Win32 controls needs a display: a virtual one when there is none.
wineserver -p
(
  if [ -z "${DISPLAY:-}" ]; then
    source harness/harness.sh
    start_xvfb
    trap stop_xvfb EXIT
  fi
  ctest --preset windows
)
wineserver -k 2>/dev/null || true
unset WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

# Every Linux test, last, so that the closing summary speaks for the whole Linux suite.
ctest --preset ci "$@"
