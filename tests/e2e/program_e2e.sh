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
# Usage: program_e2e.sh <tambrix executable> <Hangok folder of the build> [read_readout helper]
#                       [close_window helper]
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail

binary="$1"
hangok="$2"
read_readout="${3:-}"
close_window="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"

require_tools xdotool cmp od
[ -x "$binary" ] || { echo "FAIL: no executable at $binary"; exit 1; }
[ -d "$hangok" ] || { echo "FAIL: no sound folder at $hangok"; exit 1; }

open_work_folder

start_xvfb_or_skip

export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

case_name=""
why=""
folder=""
failures=0

# Reports a failed case with the program's output; the caller returns 1.
fail() {
    echo "FAIL [$case_name]: $*"
    if [ -f "$folder/out.log" ]; then
        echo "--- program output:"
        cat "$folder/out.log"
    fi
    stop_program
}

# A fresh program folder holding a copy of the executable and, with "with-sounds", Hangok/.
new_folder() {
    case_name="$1"
    folder="$work/$case_name"
    local sounds=""
    if [ "${2:-}" = "with-sounds" ]; then sounds="$hangok"; fi
    make_program_folder "$binary" "$folder" "$sounds"
}

# Starts the program from its folder and waits for its main window to be on the screen; else
# why says what happened.
launch() {
    launch_program "$folder/tambrix" "$folder/out.log" || { why="$launch_error"; return 1; }
}

# The program ends within 10 s with status 0; else why says what happened.
expect_clean_end() {
    wait_for_end 10 || { why="the program did not end"; return 1; }
    [ "$status" -eq 0 ] || { why="the program ended with status $status"; return 1; }
}

case_first_start() {
    new_folder first-start with-sounds
    launch || { fail "$why"; return 1; }
    # Alt+K, the Exit button's accelerator, with the pointer resting over the window so that it
    # has the keyboard.
    xdotool mousemove --window "$window" 100 250
    xdotool key --clearmodifiers alt+k
    expect_clean_end || { fail "$why"; return 1; }
    expect_file "${DEFAULT_NAME}\r\n90\r\n" || { fail "$why"; return 1; }
    [ "$(stat -c %s "$folder/Wav.dat")" -eq 21 ] || { fail "Wav.dat is not 21 bytes"; return 1; }
    echo "ok [$case_name]: Alt+K ended the program and wrote the 21-byte default file"
}

case_saved_speaker() {
    new_folder saved-speaker with-sounds
    printf "${SPEAKER_NAME}\r\n200\r\n" >"$folder/Wav.dat"
    launch || { fail "$why"; return 1; }
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end || { fail "$why"; return 1; }
    expect_file "${SPEAKER_NAME}\r\n200\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: Exit rewrote the same 19 bytes"
}

# Log-off and Ctrl+C while idle take the close path too.
case_signals_idle() {
    local signal
    for signal in HUP INT; do
        new_folder "sig$signal-idle"
        launch || { fail "$why"; return 1; }
        kill "-$signal" "$app_pid"
        expect_clean_end || { fail "after SIG$signal: $why"; return 1; }
        expect_file "${DEFAULT_NAME}\r\n90\r\n" || { fail "$why"; return 1; }
        echo "ok [$case_name]: SIG$signal while idle wrote Wav.dat and ended the program"
    done
}

# A click on the list's last entry, "PC hangszóró" (below the four shipped sounds), chooses it;
# the close box of a window manager (WM_DELETE_WINDOW) then saves it.
case_list_and_close_box() {
    [ -n "$close_window" ] || return 0
    new_folder close-box with-sounds
    launch || { fail "$why"; return 1; }
    click_at "$SPEAKER_ENTRY_X" "$SPEAKER_ENTRY_Y"
    sleep 0.3
    "$close_window" "$window" || { fail "the window takes no close request"; return 1; }
    expect_clean_end || { fail "$why"; return 1; }
    expect_file "${SPEAKER_NAME}\r\n90\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: a click chose the last entry; the close box saved it and ended the program"
}

# With the read_readout helper: the readout, read off the screen, must show a tempo kept by a
# run at $1 per minute (at most $1, less under load, yet well above the start-up 90); sets
# shown. Without the helper there is nothing to check.
read_tempo_shown() {
    shown=""
    [ -n "$read_readout" ] || return 0
    import -window "$window" "$folder/window.png" 2>/dev/null
    shown=$("$read_readout" "$folder/window.png" "$READOUT_X" "$READOUT_Y" 2>/dev/null) ||
        { why="the readout shows no tempo after the run"; return 1; }
    awk -v t="$shown" -v set="$1" 'BEGIN { exit !(t > set * 0.8 && t <= set) }' ||
        { why="the readout shows $shown after a run at $1 per minute"; return 1; }
}

case_typed_tempo() {
    local shown=""
    new_folder typed-tempo with-sounds
    launch || { fail "$why"; return 1; }
    type_tempo 120
    click_at "$START_X" "$START_Y"
    sleep 1.3
    click_at "$STOP_X" "$STOP_Y"
    sleep 1.2
    read_tempo_shown 120 || { fail "$why"; return 1; }
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end || { fail "$why"; return 1; }
    expect_file "${DEFAULT_NAME}\r\n120\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: typed 120, Start, Stop, Exit left 120 in line 2${shown:+ (readout $shown)}"
}

# The program's own audience: under a Hungarian locale the readout takes its decimal comma, and
# the digits around it stay whole; Wav.dat is the same as under any locale.
case_hungarian_locale() {
    [ -n "$read_readout" ] || return 0
    new_folder hungarian with-sounds
    LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8 launch || { fail "$why"; return 1; }
    type_tempo 120
    # One run: the readout must be a whole number, a comma and one decimal, and the digits around
    # the comma must stay whole, so it reads a tempo near 120 (a quiet machine reads 120,0 or
    # 119,9; the poll's lateness under load reads lower, never higher).
    local shown=""
    click_at "$START_X" "$START_Y"
    sleep 1.3
    click_at "$STOP_X" "$STOP_Y"
    sleep 1.2
    import -window "$window" "$folder/window.png" 2>/dev/null
    shown=$("$read_readout" "$folder/window.png" "$READOUT_X" "$READOUT_Y" 2>/dev/null) || shown="nothing readable"
    [[ "$shown" =~ ^[0-9]+,[0-9]$ ]] && awk -v t="${shown/,/.}" 'BEGIN { exit !(t > 96 && t <= 120) }' ||
        { fail "under hu_HU.UTF-8 the readout shows $shown after a run at 120 per minute"; return 1; }
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end || { fail "$why"; return 1; }
    expect_file "${DEFAULT_NAME}\r\n120\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: under hu_HU.UTF-8 the readout showed $shown and Wav.dat holds 120"
}

case_sigterm_during_run() {
    new_folder sigterm-run with-sounds
    launch || { fail "$why"; return 1; }
    click_at "$START_X" "$START_Y"
    sleep 1.5
    kill -0 "$app_pid" 2>/dev/null || { fail "the program ended on Start"; return 1; }
    [ ! -e "$folder/Wav.dat" ] || { fail "Wav.dat was written before the close"; return 1; }
    local sent
    sent=$(date +%s%N)
    kill -TERM "$app_pid"
    # At 90 per minute the run ends after at most two more beats (1.33 s); allow for the load of
    # a shared machine.
    wait_for_end 5 || { fail "the program did not end within 5 s of SIGTERM"; return 1; }
    local took=$((($(date +%s%N) - sent) / 1000000))
    [ "$status" -eq 0 ] || { fail "the program ended with status $status after SIGTERM"; return 1; }
    expect_file "${DEFAULT_NAME}\r\n90\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: SIGTERM during a run wrote Wav.dat and ended the program in $took ms"
}

# Seeded with LF line ends, which read like CR LF: a file with CR LF afterwards was written anew.
case_read_only_file() {
    local shown=""
    new_folder read-only with-sounds
    printf "${SPEAKER_NAME}\n200\n" >"$folder/Wav.dat"
    chmod a-w "$folder/Wav.dat"
    launch || { fail "$why"; return 1; }
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_error_boxes 1 || { fail "no error box after Exit with a read-only Wav.dat"; return 1; }
    kill -0 "$app_pid" 2>/dev/null || { fail "the program ended although Wav.dat could not be written"; return 1; }
    # OK closes the box; the main window stays.
    dismiss_error_box "$(error_boxes)"
    wait_for_error_boxes 0 || { fail "the error box did not close on Enter"; return 1; }
    xdotool search --onlyvisible --pid "$app_pid" --name '^Tambrix ' >/dev/null ||
        { fail "the main window went away after the failed close"; return 1; }
    expect_file "${SPEAKER_NAME}\n200\n" || { fail "the failed close changed Wav.dat: $why"; return 1; }
    # Start still runs the metronome at the restored 200 per minute.
    click_at "$START_X" "$START_Y"
    sleep 1.2
    click_at "$STOP_X" "$STOP_Y"
    sleep 0.8
    read_tempo_shown 200 || { fail "after the failed close: $why"; return 1; }
    # Once the file can be written, the next Exit saves and ends the program.
    chmod u+w "$folder/Wav.dat"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end || { fail "after the failed close: $why"; return 1; }
    expect_file "${SPEAKER_NAME}\r\n200\r\n" || { fail "$why"; return 1; }
    echo "ok [$case_name]: the failed close showed the error box and kept the window; Start ran${shown:+ (readout $shown)}; the next Exit saved"
}

for each in case_first_start case_saved_speaker case_typed_tempo case_hungarian_locale \
    case_sigterm_during_run case_signals_idle case_list_and_close_box case_read_only_file; do
    "$each" || failures=$((failures + 1))
done

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures case(s) failed"
    exit 1
fi
echo "PASS"
