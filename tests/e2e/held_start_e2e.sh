#!/usr/bin/env bash
# Alt+S held down on the real program under Xvfb, with the X server's key autorepeat (after
# 660 ms, 25 a second): every repeat
# clicks Start during the run that the first one began. The runs nest only down to their deepest
# level, so the program lives through the held key, and Stop then Exit end it within the beats of
# that many levels (at 400 per minute, 0.15 s each), with Wav.dat written. Run under the program's
# own Hungarian locale. Without the bound, 5 s of autorepeat nest about a hundred runs, and the
# end takes one beat for each.
#
# Usage: held_start_e2e.sh <tambrix executable> <Hangok folder of the build>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail

binary="$1"
hangok="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"

require_tools xdotool cmp od

open_work_folder
start_xvfb_or_skip
export SDL_AUDIODRIVER=dummy LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8 QT_QPA_PLATFORM=xcb

# Eight levels at 0.15 s a beat take 1.2 s; the rest is room for a loaded machine. A hundred
# levels would take 15 s.
readonly LONGEST_END_MS=8000

folder="$work/held-start"
fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$folder/out.log" 2>/dev/null
    exit 1
}

make_program_folder "$binary" "$folder" "$hangok"
launch_program "$folder/tambrix" "$folder/out.log" || fail "$launch_error"
type_tempo 400
# The pointer rests over the window so that it keeps the keyboard.
xdotool mousemove --window "$window" 100 250
xdotool keydown alt+s
sleep 5
xdotool keyup alt+s
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || { wait_for_end 1; fail "the program died (status $status) while Alt+S was held"; }

sent=$(date +%s%N)
click_at "$STOP_X" "$STOP_Y"
click_at "$EXIT_X" "$EXIT_Y"
wait_for_end 120 || fail "Stop and Exit did not end the program within 120 s"
took=$((($(date +%s%N) - sent) / 1000000))
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$took" -le "$LONGEST_END_MS" ] ||
    fail "Stop and Exit took $took ms to end the runs: more levels nested than the bound allows"
expect_file "${DEFAULT_NAME}\r\n400\r\n" || fail "$why"
echo "ok: 5 s of Alt+S autorepeat; Stop and Exit ended the program in $took ms with Wav.dat written"
echo "PASS"
