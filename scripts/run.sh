#!/usr/bin/env bash
# Installs, configures, builds and starts Tambrix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
exec ./build/tambrix
