#!/usr/bin/env bash
# Takes a screenshot of the running main window on a virtual display (Xvfb) and saves it as
# docs/screenshot.png. Builds the program first unless an executable is given:
#   bash scripts/screenshot.sh [path/to/tambrix]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

binary="${1:-}"
if [ -z "$binary" ]; then
    bash scripts/build.sh default
    binary="$root/build/tambrix"
fi
binary="$(realpath "$binary")"

source "$root/tests/e2e/xvfb.sh"
work="$(mktemp -d)"
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || { echo "No virtual display could be started (Xvfb)." >&2; exit 1; }

# A folder of its own, with the sounds that ship beside the program, so the list shows them.
cp "$binary" "$work/tambrix"
if [ -d "$(dirname "$binary")/Hangok" ]; then
    cp -r "$(dirname "$binary")/Hangok" "$work/Hangok"
fi
SDL_AUDIODRIVER=dummy "$work/tambrix" >/dev/null 2>&1 &
app_pid=$!

window=$(find_main_window) || { echo "The main window did not appear." >&2; exit 1; }
sleep 0.5 # let it paint
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "Saved docs/screenshot.png"
