#!/usr/bin/env bash
# Start-up time of the real program to its window on the screen, side by side with a bare Qt 6
# window (bench_bare_window: one QWidget, shown), under a private Xvfb display. The program is
# copied into a program folder of its own with the build's Hangok/ beside it (a start reads the
# sound folder); bench_startup_frame then launches the program and the bare window alternately,
# so that both meet the same load on a shared machine, reads each window's rectangle back from
# the screen every few milliseconds, and prints, from launch, the median, best and worst time to
# the first pixels and to the complete window, and the ratio of the medians. Builds nothing.
#
#   bench/startup.sh <tambrix executable> [runs, default 10] [bench folder] [--floor]
#
# --floor: afterwards, the same comparison of a bare window with one label on it
# (bench_label_window) against the bare window: what any window that shows text costs more.
#
# The bench folder (bench_startup_frame, bench_bare_window) defaults to bench/ in the build folder
# of the executable. The program's sound goes to SDL's dummy driver unless TAMBRIX_STARTUP_AUDIO
# is "pulse": then to a private PulseAudio server's null sink, as on a desktop. Both run with a
# session bus of their own, as on a desktop: without one, the first control that shows text has
# Qt's accessibility look for a bus by launching one, and fail, before the window appears.
set -euo pipefail

floor=0
arguments=()
for argument in "$@"; do
    if [ "$argument" = --floor ]; then floor=1; else arguments+=("$argument"); fi
done
binary="$(realpath "${arguments[0]}")"
runs="${arguments[1]:-10}"
benches="${arguments[2]:-$(dirname "$binary")/bench}"
probe="$benches/bench_startup_frame"
bare="$benches/bench_bare_window"
label="$benches/bench_label_window"
[ -x "$binary" ] || { echo "startup: no executable at $binary" >&2; exit 1; }
helpers=("$probe" "$bare")
[ "$floor" -eq 0 ] || helpers+=("$label")
for helper in "${helpers[@]}"; do
    [ -x "$helper" ] || { echo "startup: no $helper (build that target)" >&2; exit 1; }
done

root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/xvfb.sh"
# shellcheck source=pulse_sink.sh
source "$root/bench/pulse_sink.sh"
# shellcheck source=../tests/e2e/ordinary_user.sh
source "$root/tests/e2e/ordinary_user.sh"
# shellcheck source=load.sh
source "$root/bench/load.sh"

open_work_folder

start_xvfb || { echo "startup: no virtual display could be started" >&2; exit 1; }

make_program_folder "$binary" "$work" "$(dirname "$binary")/Hangok"

mkdir -p -m 700 "$work/run"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
stop_bus_and_sink() {
    stop_load
    [ -z "${pulse_pid:-}" ] || stop_pulse_sink
}
extra_cleanup=stop_bus_and_sink
start_session_bus || { echo "startup: no session bus" >&2; exit 1; }
if [ "${TAMBRIX_STARTUP_AUDIO:-dummy}" = pulse ]; then
    start_pulse_sink "$work" || { echo "startup: no PulseAudio server" >&2; exit 1; }
    export SDL_AUDIODRIVER=pulseaudio
else
    export SDL_AUDIODRIVER=dummy
fi
echo "display $DISPLAY (Xvfb), sound $SDL_AUDIODRIVER, a session bus, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$probe" "$work/tambrix" --versus "$bare" --runs "$runs"
if [ "$floor" -eq 1 ]; then
    echo "the floor: a bare window with one label (program) against the bare window (versus)"
    "$probe" "$label" --versus "$bare" --runs "$runs"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
