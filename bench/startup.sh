#!/usr/bin/env bash
# Start-up time of the real program to its window on the screen, under a private Xvfb display.
# The program is copied into a program folder of its own with the build's Hangok/ beside it (a
# start reads the sound folder); bench_startup_frame then launches it several times and reads
# the window's rectangle back from the screen every few milliseconds, and prints, from launch,
# the median and worst time to the first pixels of the window and to the complete window.
# Builds nothing.
#
#   bench/startup.sh <tambrix executable> [runs, default 10] [bench_startup_frame]
#
# The helper defaults to bench/bench_startup_frame in the build folder of the executable.
set -euo pipefail

binary="$(realpath "$1")"
runs="${2:-10}"
probe="${3:-$(dirname "$binary")/bench/bench_startup_frame}"
[ -x "$binary" ] || { echo "startup: no executable at $binary" >&2; exit 1; }
[ -x "$probe" ] || { echo "startup: no bench_startup_frame at $probe (build that target)" >&2; exit 1; }

source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/xvfb.sh"

open_work_folder

start_xvfb || { echo "startup: no virtual display could be started" >&2; exit 1; }

make_program_folder "$binary" "$work" "$(dirname "$binary")/Hangok"

mkdir -m 700 "$work/run"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
echo "display $DISPLAY (Xvfb), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$probe" "$work/tambrix" --runs "$runs"
