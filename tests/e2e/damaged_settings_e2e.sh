#!/usr/bin/env bash
# Wav.dat that is damaged or is no file at all, with the real program under Xvfb:
#   - a 64 MiB file of zero bytes without a line end (truncate -s 64M): the window comes with
#     the memory of an ordinary start, and Exit writes a file of ordinary size;
#   - Wav.dat a link to a named pipe: Exit reports the error in a box and keeps the window, the
#     pipe stays a pipe, and once the link is gone the next Exit saves and ends the program.
# Usage: damaged_settings_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail

binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"

require_tools xdotool cmp truncate mkfifo
[ -x "$binary" ] || { echo "FAIL: no executable at $binary"; exit 1; }

open_work_folder

start_xvfb_or_skip

export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

case_name=""
folder=""
failures=0

fail() {
    echo "FAIL [$case_name]: $*"
    [ -f "$folder/out.log" ] && { echo "--- program output:"; cat "$folder/out.log"; }
    stop_program
}

new_folder() {
    case_name="$1"
    folder="$work/$case_name"
    make_program_folder "$binary" "$folder"
}

launch() {
    launch_program "$folder/tambrix" "$folder/out.log" || { fail "$launch_error"; return 1; }
}

# The program's peak resident memory in MiB.
peak_mib() {
    awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$app_pid/status"
}

case_huge_file() {
    new_folder huge-file
    truncate -s 64M "$folder/Wav.dat"
    launch || return 1
    # An ordinary start takes about 35 MiB; reading the whole line took 2.8 GB.
    local peak
    peak=$(peak_mib)
    [ "$peak" -lt 300 ] || { fail "the window came at a peak of $peak MiB"; return 1; }
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 20 || { fail "the program did not end after Exit"; return 1; }
    [ "$status" -eq 0 ] || { fail "the program ended with status $status"; return 1; }
    # Line 1 is the first 12 KiB of zero bytes, line 2 the empty tempo's 0.
    { head -c 12288 /dev/zero; printf '\r\n0\r\n'; } >"$folder/expected.dat"
    cmp -s "$folder/expected.dat" "$folder/Wav.dat" ||
        { fail "Wav.dat holds $(stat -c %s "$folder/Wav.dat") bytes, not the expected 12293"; return 1; }
    echo "ok [$case_name]: a 64 MiB Wav.dat gave the window at a peak of $peak MiB; Exit wrote 12293 bytes"
}

case_link_to_pipe() {
    new_folder link-to-pipe
    mkfifo "$folder/pipe"
    ln -s pipe "$folder/Wav.dat"
    launch || return 1
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_error_boxes 1 || { fail "no error box after Exit with Wav.dat linked to a pipe"; return 1; }
    kill -0 "$app_pid" 2>/dev/null || { fail "the program ended although Wav.dat could not be written"; return 1; }
    [ -p "$folder/pipe" ] && [ -L "$folder/Wav.dat" ] || { fail "the pipe or the link was replaced"; return 1; }
    dismiss_error_box "$(error_boxes)"
    wait_for_error_boxes 0
    rm "$folder/Wav.dat"
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 10 || { fail "the program did not end at the second Exit"; return 1; }
    [ "$status" -eq 0 ] || { fail "the program ended with status $status"; return 1; }
    [ -f "$folder/Wav.dat" ] && [ -p "$folder/pipe" ] || { fail "the second Exit did not save"; return 1; }
    echo "ok [$case_name]: Exit refused to replace the pipe behind the link and kept the window; the next Exit saved"
}

for each in case_huge_file case_link_to_pipe; do
    "$each" || failures=$((failures + 1))
done

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures case(s) failed"
    exit 1
fi
echo "PASS"
