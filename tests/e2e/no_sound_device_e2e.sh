#!/usr/bin/env bash
# No sound device at all: no sound server to reach (PULSE_SERVER names no socket), no card, and
# SDL left to choose its driver. The program keeps trying to open a device about once a second;
# the terminal must stay quiet: no message of the sound library, and no line at all in the
# 5 seconds after the window appeared. SIGTERM then ends the program cleanly.
# Usage: no_sound_device_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail

binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"

require_tools xdotool
[ -x "$binary" ] || { echo "FAIL: no executable at $binary"; exit 1; }

open_work_folder

start_xvfb_or_skip

unset SDL_AUDIODRIVER AUDIODEV
mkdir -m 700 "$work/runtime"
export PULSE_SERVER="unix:$work/no-server" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=xcb

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/out.log"
    exit 1
}

make_program_folder "$binary" "$work/program"
launch_program "$work/program/tambrix" "$work/out.log" || fail "$launch_error"
at_window=$(wc -l <"$work/out.log")
sleep 5
after=$(wc -l <"$work/out.log")
driver="another driver"
grep -q libasound "/proc/$app_pid/maps" && driver="ALSA"
grep -q "ALSA" "$work/out.log" && fail "the sound library's messages reached the terminal"
[ "$after" -eq "$at_window" ] || fail "$((after - at_window)) lines in the 5 s after the window"
kill -TERM "$app_pid"
wait_for_end 10 || fail "the program did not end on SIGTERM"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: with no sound device ($driver loaded) the program wrote $after lines to the terminal"
echo "PASS"
