#!/usr/bin/env bash
# Beat timing through the real window: the real program under Xvfb, sounding through SDL2 into a
# private PulseAudio null sink whose monitor is recorded. For each tempo (120, then 400) the
# program starts afresh from a folder whose Wav.dat holds that tempo; Start is clicked two seconds
# after the window shows (as soon as it shows with --immediate), Stop after the run's seconds,
# then Exit. The program writes its beat log (TAMBRIX_BEAT_LOG: each beat's counter reading, the
# frame it went to, the audio thread's priority) at exit, and bench_window_beat_analysis
# compares it with the recording: the median, 95th percentile and worst of |interval - mean|,
# the tempo heard against the set one, what the sound path added (the fit residual of the onsets
# against the beat readings) and what the poll lost, the beats left out, the server's underruns.
# Builds nothing.
#
#   bench/window_beat_timing.sh <tambrix executable> [seconds per run, default 25]
#                               [--immediate] [--late-stream]
#
# WINDOW_BEAT_KEEP=<folder> keeps the recordings and the beat logs.
# --late-stream: the recorder connects only once the window shows, so the program opens its
# device on an idle null sink, whose first callback comes late (it sleeps in 2 s blocks).
# The helpers bench/bench_window_beat_analysis and tests/e2e/e2e_read_readout are taken from the
# build folder of the executable.
set -euo pipefail

binary="$(realpath "$1")"
shift
seconds=25
wait_before_start=2
late_stream=0
for arg in "$@"; do
    case "$arg" in
    --immediate) wait_before_start=0 ;;
    --late-stream) late_stream=1 ;;
    *) seconds="$arg" ;;
    esac
done
build="$(dirname "$binary")"
analyse="$build/bench/bench_window_beat_analysis"
read_readout="$build/tests/e2e/e2e_read_readout"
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

# "Alapértelmezett" (the embedded click) in Windows-1250, as Wav.dat holds it.
readonly DEFAULT_NAME='\x41\x6c\x61\x70\xe9\x72\x74\x65\x6c\x6d\x65\x7a\x65\x74\x74'

extra_cleanup=stop_pulse_sink
open_work_folder
start_xvfb || { echo "window_beat_timing: no virtual display could be started" >&2; exit 1; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $seconds s per run;" \
    "Start $wait_before_start s after the window shows$([ "$late_stream" -eq 1 ] && echo "; late stream")"
declare -A readout log_from
for tempo in 120 400; do
    run="$work/$tempo"
    mkdir -p "$run"
    start_pulse_sink "$run"
    [ "$late_stream" -eq 1 ] || start_sink_recorder "$run/recording.raw"
    make_program_folder "$binary" "$run/program"
    printf "${DEFAULT_NAME}\r\n%s\r\n" "$tempo" >"$run/program/Wav.dat"
    TAMBRIX_BEAT_LOG="$run/beats.log" SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$run/run" launch_program "$run/program/tambrix" "$run/program.log" || {
        echo "window_beat_timing: $launch_error" >&2
        cat "$run/program.log" >&2
        exit 1
    }
    [ "$late_stream" -eq 0 ] || start_sink_recorder "$run/recording.raw"
    sleep "$wait_before_start"
    log_from[$tempo]=$(stat -c %s "$pulse_log")
    click_at "$START_X" "$START_Y"
    sleep "$seconds"
    click_at "$STOP_X" "$STOP_Y"
    sleep 1.5 # the last beat is heard
    import -window "$window" "$run/window.png" 2>/dev/null
    readout[$tempo]=$("$read_readout" "$run/window.png" "$READOUT_X" "$READOUT_Y" 2>/dev/null || echo "unread")
    click_at "$EXIT_X" "$EXIT_Y"
    if ! wait_for_end 10; then
        echo "window_beat_timing: the program did not end after Exit" >&2
        stop_program
    elif [ "$status" -ne 0 ]; then
        echo "window_beat_timing: the program ended with status $status" >&2
    fi
    stop_pulse_sink
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# WINDOW_BEAT_KEEP=<folder> keeps the recordings and beat logs there for a closer look.
if [ -n "${WINDOW_BEAT_KEEP:-}" ]; then
    mkdir -p "$WINDOW_BEAT_KEEP"
    for tempo in 120 400; do
        cp "$work/$tempo/recording.raw" "$WINDOW_BEAT_KEEP/recording_$tempo.raw"
        cp "$work/$tempo/beats.log" "$WINDOW_BEAT_KEEP/beats_$tempo.log"
    done
fi

for tempo in 120 400; do
    echo "--- readout ${readout[$tempo]}"
    "$analyse" "$work/$tempo/recording.raw" "$work/$tempo/beats.log" --tempo "$tempo" \
        --rate "$RECORD_RATE" --pulse-log "$work/$tempo/pulse.log" --log-from "${log_from[$tempo]}" || true
done
