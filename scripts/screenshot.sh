#!/usr/bin/env bash
# Takes a screenshot of the running main window on a virtual display (Xvfb) and saves it as
# docs/screenshot.png. Builds the program first unless an executable is given:
#   bash scripts/screenshot.sh [path/to/tambrix]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

# Kept apart from the harness's own `binary`, which sourcing the harness clears.
executable="${1:-}"
if [ -z "$executable" ]; then
    bash scripts/build.sh default
    executable="$root/build/tambrix"
fi

source "$root/harness/harness.sh"
use_build "$executable"
open_work_folder
start_xvfb || fail "no virtual display could be started (Xvfb)"

# A folder of its own, with the sounds that ship beside the program, so the list shows them.
new_program_folder program with-sounds
SDL_AUDIODRIVER=dummy launch_program
# Painted: two captures in a row are the same.
last_capture=""
painted() {
    local capture
    capture=$(area_print 444x278+0+0)
    [ "$capture" = "$last_capture" ] || { last_capture="$capture"; return 1; }
}
wait_until 5 painted || fail "the window kept changing"
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "Saved docs/screenshot.png"
