#!/usr/bin/env bash
# Start-up time of the real program to its window on the screen, side by side with two yardsticks
# under a private Xvfb display: the same window built in plain Qt 6 (bench_plain_window: the same
# twelve controls at the same places, none of the program's layers, no sound, no files), which the
# program should come within 5 % of, and a bare Qt 6 window (bench_bare_window: one QWidget). The
# program is copied into a program folder of its own with the build's Hangok/ beside it (a start
# reads the sound folder); bench_startup_frame then launches the three in turn, so that all meet
# the same load on a shared machine, reads each window's rectangle back from the screen every few
# milliseconds, and prints, from launch, the median, best and worst time to the first pixels and
# to the complete window, and the ratios of the medians. Builds nothing.
#
#   bench/startup.sh <tambrix executable> [runs, default 10]
#
# The yardsticks come from bench/ in the build folder of the executable. The program's sound goes
# to SDL's dummy driver unless TAMBRIX_STARTUP_AUDIO is "pulse": then to a private PulseAudio
# server's null sink, as on a desktop. All run with a session bus of their own, as on a desktop:
# without one, the first control that shows text has Qt's accessibility look for a bus by
# launching one, and fail, before the window appears.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/common.sh"

use_build "$1"
runs="${2:-10}"
programs=()
for name in startup_frame plain_window bare_window; do
    programs+=("$build/bench/bench_$name")
    [ -x "${programs[-1]}" ] || fail "no ${programs[-1]} (build that target)"
done

extra_cleanup=stop_load
open_work_folder
start_xvfb || fail "no virtual display could be started"
new_program_folder program with-sounds
mkdir -p -m 700 "$work/run"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
start_session_bus || fail "no session bus"
if [ "${TAMBRIX_STARTUP_AUDIO:-dummy}" = pulse ]; then
    start_pulse_sink "$work" || fail "no PulseAudio server"
    export SDL_AUDIODRIVER=pulseaudio
else
    export SDL_AUDIODRIVER=dummy
fi
echo "display $DISPLAY (Xvfb), sound $SDL_AUDIODRIVER, a session bus, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"${programs[0]}" "$folder/tambrix" "${programs[1]}" "${programs[2]}" --runs "$runs"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
