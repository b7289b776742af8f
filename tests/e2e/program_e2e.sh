#!/usr/bin/env bash
# The whole program, started from a program folder of its own under Xvfb and driven with xdotool
# as a person would: what it leaves in Wav.dat after a first start, after a start from a saved
# file, after a tempo typed into the field and a run (also under a Hungarian locale, whose
# readout is checked too), after SIGTERM during a run and SIGHUP or
# SIGINT while idle, after a sound chosen in the list and the window manager's close, and after
# a close that cannot write the file (the error box, the window stays, a later close succeeds).
# Every case checks the file byte for byte and the program's exit status. This level proves that
# the real program ends and saves as the window's tests say, not the beat-exact rules of a run.
#
# Usage: program_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" cmp od import

# A run at $1 per minute, started and stopped: the readout must show a tempo kept by it (at most
# $1, less under load, yet well above the start-up 90).
run_and_read() {
    start_run
    stop_run
    awk -v t="${shown/,/.}" -v set="$1" 'BEGIN { exit !(t > set * 0.8 && t <= set) }' ||
        fail "the readout shows $shown after a run at $1 per minute"
}

case_first_start() {
    new_program_folder first-start with-sounds
    launch_program
    # Alt+K, the Exit button's accelerator, with the pointer resting over the window so that it
    # has the keyboard.
    xdotool mousemove --window "$window" 100 250 key --clearmodifiers alt+k
    expect_clean_end
    expect_file "${DEFAULT_NAME}\r\n90\r\n"
    [ "$(stat -c %s "$folder/Wav.dat")" -eq 21 ] || fail "Wav.dat is not 21 bytes"
    echo "ok [$case_name]: Alt+K ended the program and wrote the 21-byte default file"
}

case_saved_speaker() {
    new_program_folder saved-speaker with-sounds
    write_settings "${SPEAKER_NAME}\r\n200\r\n"
    launch_program
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${SPEAKER_NAME}\r\n200\r\n"
    echo "ok [$case_name]: Exit rewrote the same 19 bytes"
}

# Log-off and Ctrl+C while idle take the close path too.
case_signals_idle() {
    local signal
    for signal in HUP INT; do
        new_program_folder "sig$signal-idle"
        launch_program
        kill "-$signal" "$app_pid"
        expect_clean_end
        expect_file "${DEFAULT_NAME}\r\n90\r\n"
        echo "ok [$case_name]: SIG$signal while idle wrote Wav.dat and ended the program"
    done
}

# A click on the list's last entry, "PC hangszóró" (below the four shipped sounds), chooses it;
# the close box of a window manager (WM_DELETE_WINDOW) then saves it.
case_list_and_close_box() {
    new_program_folder close-box with-sounds
    launch_program
    click_at "$SPEAKER_ENTRY_X" "$SPEAKER_ENTRY_Y"
    "$(harness_tool close_window)" "$window" || fail "the window takes no close request"
    expect_clean_end
    expect_file "${SPEAKER_NAME}\r\n90\r\n"
    echo "ok [$case_name]: a click chose the last entry; the close box saved it and ended the program"
}

case_typed_tempo() {
    new_program_folder typed-tempo with-sounds
    launch_program
    type_tempo 120
    run_and_read 120
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${DEFAULT_NAME}\r\n120\r\n"
    echo "ok [$case_name]: typed 120, Start, Stop, Exit left 120 in line 2 (readout $shown)"
}

# The program's own audience: under a Hungarian locale the readout takes its decimal comma, and
# the digits around it stay whole (a quiet machine reads 120,0 or 119,9; the poll's lateness under
# load reads lower, never higher); Wav.dat is the same as under any locale.
case_hungarian_locale() {
    new_program_folder hungarian with-sounds
    LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8 launch_program
    type_tempo 120
    run_and_read 120
    [[ "$shown" =~ ^[0-9]+,[0-9]$ ]] || fail "under hu_HU.UTF-8 the readout shows $shown, not a decimal comma"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${DEFAULT_NAME}\r\n120\r\n"
    echo "ok [$case_name]: under hu_HU.UTF-8 the readout showed $shown and Wav.dat holds 120"
}

case_sigterm_during_run() {
    new_program_folder sigterm-run with-sounds
    launch_program
    start_run
    [ ! -e "$folder/Wav.dat" ] || fail "Wav.dat was written before the close"
    local sent took
    sent=$(now_ms)
    kill -TERM "$app_pid"
    # At 90 per minute the run ends after at most two more beats (1.33 s); allow for the load of
    # a shared machine.
    wait_for_end 5 || fail "the program did not end within 5 s of SIGTERM"
    took=$(($(now_ms) - sent))
    [ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM"
    expect_file "${DEFAULT_NAME}\r\n90\r\n"
    echo "ok [$case_name]: SIGTERM during a run wrote Wav.dat and ended the program in $took ms"
}

# Seeded with LF line ends, which read like CR LF: a file with CR LF afterwards was written anew.
case_read_only_file() {
    new_program_folder read-only with-sounds
    write_settings "${SPEAKER_NAME}\n200\n"
    chmod a-w "$folder/Wav.dat"
    launch_program
    exit_is_refused
    # OK closes the box; the main window stays.
    dismiss_refused_close "${SPEAKER_NAME}\n200\n"
    # Start still runs the metronome at the restored 200 per minute.
    run_and_read 200
    # Once the file can be written, the next Exit saves and ends the program.
    chmod u+w "$folder/Wav.dat"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${SPEAKER_NAME}\r\n200\r\n"
    echo "ok [$case_name]: the failed close showed the error box and kept the window; Start ran (readout $shown); the next Exit saved"
}

run_cases case_first_start case_saved_speaker case_typed_tempo case_hungarian_locale \
    case_sigterm_during_run case_signals_idle case_list_and_close_box case_read_only_file
