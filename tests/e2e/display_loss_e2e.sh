#!/usr/bin/env bash
# The display going away under the real program: its Xvfb is ended while the program is idle and
# while it runs. Qt ends the program then ("The X11 connection broke"), with no close request;
# Wav.dat must hold the sound and the tempo of that moment, as a close would have written them.
# Run under the program's own Hungarian locale; each case has a display of its own.
#
# Usage: display_loss_e2e.sh <tambrix executable> <Hangok folder of the build>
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
export SDL_AUDIODRIVER=dummy LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8 QT_QPA_PLATFORM=xcb

failures=0
case_name=""
folder=""
fail() {
    echo "FAIL [$case_name]: $*"
    echo "--- program output:"
    cat "$folder/out.log" 2>/dev/null
    stop_program
    stop_xvfb
    failures=$((failures + 1))
}

# A display of its own, the program on it, with "PC hangszóró" chosen in the list (its last
# entry) and $1 typed as the tempo.
start_case() {
    case_name="$1"
    folder="$work/$case_name"
    make_program_folder "$binary" "$folder" "$hangok"
    start_xvfb_or_skip
    launch_program "$folder/tambrix" "$folder/out.log" || { why="$launch_error"; return 1; }
    click_at "$SPEAKER_ENTRY_X" "$SPEAKER_ENTRY_Y"
    sleep 0.3
    type_tempo "$2"
}

# Ends the display; the program must end soon after with Wav.dat holding the bytes of $1.
take_display_away() {
    local sent took
    sent=$(date +%s%N)
    stop_xvfb
    wait_for_end 10 || { why="the program did not end within 10 s of the display going away"; return 1; }
    took=$((($(date +%s%N) - sent) / 1000000))
    expect_file "$1" || { why="$why (status $status)"; return 1; }
    grep -q "X11 connection broke" "$folder/out.log" ||
        { why="the program ended (status $status) without Qt's report of the lost display"; return 1; }
    echo "ok [$case_name]: the program ended $took ms after the display (status $status) and Wav.dat holds the sound and the tempo"
}

# Idle: a run at 150 took the tempo and ended.
case_idle() {
    start_case idle 150 || return 1
    click_at "$START_X" "$START_Y"
    sleep 0.6
    click_at "$STOP_X" "$STOP_Y"
    sleep 0.8
    take_display_away "${SPEAKER_NAME}\r\n150\r\n"
}

# Running at 240.
case_running() {
    start_case running 240 || return 1
    click_at "$START_X" "$START_Y"
    sleep 1.2
    kill -0 "$app_pid" 2>/dev/null || { why="the program ended on Start"; return 1; }
    take_display_away "${SPEAKER_NAME}\r\n240\r\n"
}

why=""
for each in case_idle case_running; do
    "$each" || fail "$why"
done

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures case(s) failed"
    exit 1
fi
echo "PASS"
