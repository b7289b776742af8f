#!/usr/bin/env bash
# Tempi whose period is negative (-60 from Wav.dat) or far shorter than a poll's last stretch (a
# typed 999999), run by the real program under Xvfb where it may take real-time priority (as
# root): the run goes on for a second, Stop ends it, the program lives until Exit, and Exit
# writes Wav.dat as a close writes it. A window thread that ran at real-time priority without
# ever blocking was ended by the kernel (SIGXCPU) and lost the settings.
# Usage: extreme_tempo_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" cmp od import

# The program must live through a second of what it was doing ($1).
lives_through_a_second() {
    observe_for 1
    kill -0 "$app_pid" 2>/dev/null && return 0
    wait_for_end 1
    fail "the program died $1 (status $status)"
}

# A run started, left for a second and stopped; then Exit, which must write $1 (printf format).
run_stop_and_exit() {
    start_run
    lives_through_a_second "during the run"
    click_at "$STOP_X" "$STOP_Y"
    lives_through_a_second "after Stop"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "$1"
}

case_negative_tempo_from_settings() {
    new_program_folder negative-tempo
    write_settings "${DEFAULT_NAME}\r\n-60\r\n"
    launch_program
    run_stop_and_exit "${DEFAULT_NAME}\r\n-60\r\n"
    echo "ok [$case_name]: a run at -60 from Wav.dat started, stopped and the program saved at Exit"
}

case_typed_tempo_of_999999() {
    new_program_folder typed-999999
    launch_program
    type_tempo 999999
    run_stop_and_exit "${DEFAULT_NAME}\r\n999999\r\n"
    echo "ok [$case_name]: a run at a typed 999999 started, stopped and the program saved at Exit"
}

run_cases case_negative_tempo_from_settings case_typed_tempo_of_999999
