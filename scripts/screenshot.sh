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
open_work_folder

start_xvfb || { echo "No virtual display could be started (Xvfb)." >&2; exit 1; }

# A folder of its own, with the sounds that ship beside the program, so the list shows them.
make_program_folder "$binary" "$work" "$(dirname "$binary")/Hangok"
SDL_AUDIODRIVER=dummy launch_program "$work/tambrix" /dev/null ||
    { echo "The main window did not appear: $launch_error." >&2; exit 1; }
sleep 0.5 # let it paint
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "Saved docs/screenshot.png"
