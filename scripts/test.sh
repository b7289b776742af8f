#!/usr/bin/env bash
# Installs, configures, builds and runs every test through CTest (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh ci
ctest --preset ci "$@"
