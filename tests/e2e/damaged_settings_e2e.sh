#!/usr/bin/env bash
# Wav.dat that is damaged or is no file at all, with the real program under Xvfb:
#   - a 64 MiB file of zero bytes without a line end (truncate -s 64M): the window comes with
#     the memory of an ordinary start, and Exit writes a file of ordinary size;
#   - Wav.dat a link to a named pipe: Exit reports the error in a box and keeps the window, the
#     pipe stays a pipe, and once the link is gone the next Exit saves and ends the program.
# Usage: damaged_settings_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" cmp truncate mkfifo

# The program's peak resident memory in MiB.
peak_mib() {
    awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$app_pid/status"
}

case_huge_file() {
    new_program_folder huge-file
    truncate -s 64M "$folder/Wav.dat"
    launch_program
    # An ordinary start takes about 35 MiB; reading the whole line took 2.8 GB.
    local peak
    peak=$(peak_mib)
    [ "$peak" -lt 300 ] || fail "the window came at a peak of $peak MiB"
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 20 || fail "the program did not end after Exit"
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    # Line 1 is the first 12 KiB of zero bytes, line 2 the empty tempo's 0.
    { head -c 12288 /dev/zero; printf '\r\n0\r\n'; } >"$work/expected.dat"
    cmp -s "$work/expected.dat" "$folder/Wav.dat" ||
        fail "Wav.dat holds $(stat -c %s "$folder/Wav.dat") bytes, not the expected 12293"
    echo "ok [$case_name]: a 64 MiB Wav.dat gave the window at a peak of $peak MiB; Exit wrote 12293 bytes"
}

case_link_to_pipe() {
    new_program_folder link-to-pipe
    mkfifo "$folder/pipe"
    ln -s pipe "$folder/Wav.dat"
    launch_program
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_error_boxes 1 || fail "no error box after Exit with Wav.dat linked to a pipe"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended although Wav.dat could not be written"
    [ -p "$folder/pipe" ] && [ -L "$folder/Wav.dat" ] || fail "the pipe or the link was replaced"
    dismiss_error_box "$(error_boxes)"
    wait_for_error_boxes 0 || fail "the error box did not close on Enter"
    rm "$folder/Wav.dat"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    [ -f "$folder/Wav.dat" ] && [ -p "$folder/pipe" ] || fail "the second Exit did not save"
    echo "ok [$case_name]: Exit refused to replace the pipe behind the link and kept the window; the next Exit saved"
}

run_cases case_huge_file case_link_to_pipe
