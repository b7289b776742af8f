#!/usr/bin/env bash
# Installs, configures, builds and runs every test through CTest (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh ci
ctest --preset ci "$@"

# The tests that read outside input (label "sanitize") once more under AddressSanitizer and
# UndefinedBehaviorSanitizer; only those targets are built there.
sanitize_targets=()
for t in wav_decode_test settings_file_test; do
  [ -f "tests/$t.cpp" ] && sanitize_targets+=("$t")
done
if [ "${#sanitize_targets[@]}" -gt 0 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target "${sanitize_targets[@]}"
  ctest --preset asan
fi
