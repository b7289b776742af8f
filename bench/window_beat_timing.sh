#!/usr/bin/env bash
# Beat timing through the real window: the real program under Xvfb, sounding through SDL2 into a
# private PulseAudio null sink whose monitor is recorded. xdotool types the tempo (120, then
# 400) into the tempo field, clicks Start, waits, clicks Stop and reads the readout off the
# screen; afterwards the recording's onsets give, for each run, the beats heard and the mean,
# standard deviation and worst deviation of the intervals between them. Builds nothing.
#
#   bench/window_beat_timing.sh <tambrix executable> [seconds per run, default 30]
#                               [bench_recording_onsets] [e2e_read_readout]
#
# The helpers default to bench/bench_recording_onsets and tests/e2e/e2e_read_readout in the build
# folder of the executable.
set -euo pipefail

binary="$(realpath "$1")"
seconds="${2:-30}"
build="$(dirname "$binary")"
analyse="${3:-$build/bench/bench_recording_onsets}"
read_readout="${4:-$build/tests/e2e/e2e_read_readout}"
for file in "$binary" "$analyse" "$read_readout"; do
    [ -x "$file" ] || { echo "window_beat_timing: no executable at $file (build it first)" >&2; exit 1; }
done

root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=pulse_sink.sh
source "$root/bench/pulse_sink.sh"
# shellcheck source=../tests/e2e/xvfb.sh
source "$root/tests/e2e/xvfb.sh"
# shellcheck source=../tests/e2e/window_input.sh
source "$root/tests/e2e/window_input.sh"

extra_cleanup=stop_pulse_sink
open_work_folder

start_pulse_sink "$work"
start_xvfb || { echo "window_beat_timing: no virtual display could be started" >&2; exit 1; }
start_sink_recorder "$work/recording.raw"

# The program from a folder of its own (the embedded click: no Hangok/, no Wav.dat); it opens
# its device at start-up, after the recorder has connected.
make_program_folder "$binary" "$work/program"
SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" \
    launch_program "$work/program/tambrix" "$work/program.log" || {
    echo "window_beat_timing: $launch_error" >&2
    cat "$work/program.log" >&2
    exit 1
}
sleep 2 # the device runs well before the first beat, as after any start

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $seconds s per run"
declare -A readout underruns
for tempo in 120 400; do
    type_tempo "$tempo"
    log_from=$(stat -c %s "$pulse_log")
    click_at "$START_X" "$START_Y"
    sleep "$seconds"
    click_at "$STOP_X" "$STOP_Y"
    sleep 2 # the last beat, then a silence that separates the runs in the recording
    underruns[$tempo]=$(count_underruns "$log_from")
    import -window "$window" "$work/window.png" 2>/dev/null
    readout[$tempo]=$("$read_readout" "$work/window.png" "$READOUT_X" "$READOUT_Y" 2>/dev/null || echo "unread")
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

click_at "$EXIT_X" "$EXIT_Y"
if ! wait_for_end 10; then
    echo "window_beat_timing: the program did not end after Exit" >&2
    stop_program
elif [ "$status" -ne 0 ]; then
    echo "window_beat_timing: the program ended with status $status" >&2
fi
stop_pulse_sink

for tempo in 120 400; do
    echo "$tempo per minute: the window's readout ${readout[$tempo]}, underruns ${underruns[$tempo]}"
done
"$analyse" "$work/recording.raw" --rate "$RECORD_RATE" --tempo 120 --tempo 400
