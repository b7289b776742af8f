#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz", folder build-fuzz/) and runs the
# settings reader's target for a bounded time. Not part of the default test command.
#   scripts/fuzz.sh [seconds]   (default 300)
# New inputs go to build-fuzz/corpus/settings_reader/; a finding is saved in build-fuzz/findings/
# and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
jobs="${FUZZ_BUILD_JOBS:-2}"

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target settings_reader_fuzz -j "$jobs"

corpus=build-fuzz/corpus/settings_reader
findings=build-fuzz/findings
mkdir -p "$corpus" "$findings"

build-fuzz/tests/fuzz/settings_reader_fuzz \
  -max_total_time="$seconds" \
  -timeout=10 \
  -print_final_stats=1 \
  -dict=tests/fuzz/settings_reader.dict \
  -artifact_prefix="$findings/" \
  "$corpus" tests/fuzz/corpus/settings_reader
