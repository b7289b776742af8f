#!/usr/bin/env bash
# No sound device at all: no sound server to reach (PULSE_SERVER names no socket), no card, and
# SDL left to choose its driver. The program keeps trying to open a device about once a second;
# the terminal must stay quiet: no message of the sound library, and no line at all in the
# 5 seconds after the window appeared. SIGTERM then ends the program cleanly.
# Usage: no_sound_device_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1"
unset SDL_AUDIODRIVER AUDIODEV
mkdir -m 700 "$work/runtime"
export PULSE_SERVER="unix:$work/no-server" XDG_RUNTIME_DIR="$work/runtime"

new_program_folder program
launch_program
at_window=$(wc -l <"$program_log")
# About five of the program's attempts to open a device.
observe_for 5
after=$(wc -l <"$program_log")
driver="another driver"
grep -q libasound "/proc/$app_pid/maps" && driver="ALSA"
grep -q "ALSA" "$program_log" && fail "the sound library's messages reached the terminal"
[ "$after" -eq "$at_window" ] || fail "$((after - at_window)) lines in the 5 s after the window"
kill -TERM "$app_pid"
expect_clean_end
echo "ok: with no sound device ($driver loaded) the program wrote $after lines to the terminal"
echo "PASS"
