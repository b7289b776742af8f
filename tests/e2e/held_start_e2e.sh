#!/usr/bin/env bash
# Alt+S held down on the real program under Xvfb, with the X server's key autorepeat (after
# 660 ms, 25 a second): every repeat
# clicks Start during the run that the first one began. The runs nest only down to their deepest
# level, so the program lives through the held key, and Stop then Exit end it within the beats of
# that many levels (at 400 per minute, 0.15 s each), with Wav.dat written. Run under the program's
# own Hungarian locale. Without the bound, 5 s of autorepeat nest about a hundred runs, and the
# end takes one beat for each.
#
# Usage: held_start_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" cmp od
export LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8

# Eight levels at 0.15 s a beat take 1.2 s; the rest is room for a loaded machine. A hundred
# levels would take 15 s.
readonly LONGEST_END_MS=8000
# How long Alt+S is held: about a hundred repeats.
readonly HELD_SECONDS=5

new_program_folder held-start with-sounds
launch_program
type_tempo 400
# The pointer rests over the window so that it keeps the keyboard.
xdotool mousemove --window "$window" 100 250 keydown alt+s sleep "$HELD_SECONDS" keyup alt+s
kill -0 "$app_pid" 2>/dev/null || { wait_for_end 1; fail "the program died (status $status) while Alt+S was held"; }

sent=$(now_ms)
click_at "$STOP_X" "$STOP_Y"
click_at "$EXIT_X" "$EXIT_Y"
wait_for_end 120 || fail "Stop and Exit did not end the program within 120 s"
took=$(($(now_ms) - sent))
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$took" -le "$LONGEST_END_MS" ] ||
    fail "Stop and Exit took $took ms to end the runs: more levels nested than the bound allows"
expect_file "${DEFAULT_NAME}\r\n400\r\n"
echo "ok: $HELD_SECONDS s of Alt+S autorepeat; Stop and Exit ended the program in $took ms with Wav.dat written"
echo "PASS"
