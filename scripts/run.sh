#!/usr/bin/env bash
# Installs, configures, builds and starts Tambrix on the user's display. On a machine with no
# display it starts a virtual one (Xvfb) first and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display_number=99
  while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
    display_number=$((display_number + 1))
  done
  Xvfb ":${display_number}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display_number}" ] && break
    sleep 0.1
  done
  export DISPLAY=":${display_number}"
  echo "No display found: Tambrix runs on the virtual display ${DISPLAY} (Xvfb)."
  echo "Take a look with: DISPLAY=${DISPLAY} import -window root tambrix.png"
  ./build/tambrix
else
  exec ./build/tambrix
fi
