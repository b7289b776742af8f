#!/usr/bin/env bash
# The display going away under the real program: its Xvfb is ended while the program is idle and
# while it runs. Qt ends the program then ("The X11 connection broke"), with no close request;
# Wav.dat must hold the sound and the tempo of that moment, as a close would have written them.
# Run under the program's own Hungarian locale; each case has a display of its own.
#
# Usage: display_loss_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

use_build "$1"
require_tools xdotool cmp od import
open_work_folder
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8

# A display of its own, the program on it, with "PC hangszóró" chosen in the list (its last
# entry) and $1 typed as the tempo.
start_case() {
    new_program_folder "$case_name" with-sounds
    start_xvfb_or_skip
    launch_program
    click_at "$SPEAKER_ENTRY_X" "$SPEAKER_ENTRY_Y"
    type_tempo "$1"
}

# Ends the display; the program must end soon after with Wav.dat holding the bytes of $1.
take_display_away() {
    local sent took
    sent=$(now_ms)
    stop_xvfb
    wait_for_end 10 || fail "the program did not end within 10 s of the display going away"
    took=$(($(now_ms) - sent))
    expect_file "$1"
    grep -q "X11 connection broke" "$folder/out.log" ||
        fail "the program ended (status $status) without Qt's report of the lost display"
    echo "ok [$case_name]: the program ended $took ms after the display (status $status) and Wav.dat holds the sound and the tempo"
}

# Idle: a run at 150 took the tempo and ended.
case_idle() {
    start_case 150
    start_run
    stop_run
    take_display_away "${SPEAKER_NAME}\r\n150\r\n"
}

# Running at 240.
case_running() {
    start_case 240
    start_run
    take_display_away "${SPEAKER_NAME}\r\n240\r\n"
}

run_cases case_idle case_running
