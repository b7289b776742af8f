#!/usr/bin/env bash
# Tempi whose period is negative (-60 from Wav.dat) or far shorter than a poll's last stretch (a
# typed 999999), run by the real program under Xvfb where it may take real-time priority (as
# root): the run goes on for a second, Stop ends it, the program lives until Exit, and Exit
# writes Wav.dat as a close writes it. A window thread that ran at real-time priority without
# ever blocking was ended by the kernel (SIGXCPU) and lost the settings.
# Usage: extreme_tempo_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail

binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"

require_tools xdotool cmp od
[ -x "$binary" ] || { echo "FAIL: no executable at $binary"; exit 1; }

open_work_folder

start_xvfb_or_skip

export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

case_name=""
why=""
folder=""
failures=0

fail() {
    echo "FAIL [$case_name]: $*"
    [ -f "$folder/out.log" ] && { echo "--- program output:"; cat "$folder/out.log"; }
    stop_program
}

# Fails (returns 1) as soon as the program has ended within the next $1 tenths of a second.
stays_alive() {
    local tenths
    for tenths in $(seq "$1"); do
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
}

# A run started, left for a second and stopped; then Exit, which must write $1 (printf format).
run_stop_and_exit() {
    click_at "$START_X" "$START_Y"
    stays_alive 10 || { wait_for_end 1; why="the program died during the run (status $status)"; return 1; }
    click_at "$STOP_X" "$STOP_Y"
    stays_alive 10 || { wait_for_end 1; why="the program died after Stop (status $status)"; return 1; }
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 10 || { why="the program did not end after Exit"; return 1; }
    [ "$status" -eq 0 ] || { why="the program ended with status $status"; return 1; }
    expect_file "$1"
}

case_negative_tempo_from_settings() {
    case_name=negative-tempo
    folder="$work/$case_name"
    make_program_folder "$binary" "$folder"
    printf "${DEFAULT_NAME}\r\n-60\r\n" >"$folder/Wav.dat"
    launch_program "$folder/tambrix" "$folder/out.log" || { fail "$launch_error"; return 1; }
    run_stop_and_exit "${DEFAULT_NAME}\r\n-60\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: a run at -60 from Wav.dat started, stopped and the program saved at Exit"
}

case_typed_tempo_of_999999() {
    case_name=typed-999999
    folder="$work/$case_name"
    make_program_folder "$binary" "$folder"
    launch_program "$folder/tambrix" "$folder/out.log" || { fail "$launch_error"; return 1; }
    type_tempo 999999
    run_stop_and_exit "${DEFAULT_NAME}\r\n999999\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: a run at a typed 999999 started, stopped and the program saved at Exit"
}

for each in case_negative_tempo_from_settings case_typed_tempo_of_999999; do
    "$each" || failures=$((failures + 1))
done

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures case(s) failed"
    exit 1
fi
echo "PASS"
