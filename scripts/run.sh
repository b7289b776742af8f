#!/usr/bin/env bash
# Installs, configures, builds and starts Tambrix on the user's display. On a machine with no
# display it starts a virtual one (Xvfb) first and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  source harness/harness.sh
  start_xvfb || { echo "No display found, and no virtual one could be started." >&2; exit 1; }
  trap stop_xvfb EXIT
  echo "No display found: Tambrix runs on the virtual display ${DISPLAY} (Xvfb)."
  echo "Take a look with: DISPLAY=${DISPLAY} import -window root tambrix.png"
  ./build/tambrix
else
  exec ./build/tambrix
fi
