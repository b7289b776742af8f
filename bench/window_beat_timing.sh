#!/usr/bin/env bash
# Beat timing through the real window: the real program under Xvfb, sounding through SDL2 into a
# private PulseAudio null sink whose monitor is recorded. For each tempo (120, then 400) the
# program starts afresh from a folder whose Wav.dat holds that tempo; Start is clicked two seconds
# after the window shows (as soon as it shows with --immediate), Stop after the run's seconds,
# then Exit. The program writes its beat log (TAMBRIX_BEAT_LOG: each beat's counter reading, the
# frame it went to, the audio thread's priority) at exit, and bench_window_beat_analysis
# compares it with the recording: the median, 95th percentile and worst of |interval - mean|,
# the tempo heard against the set one, what the sound path added (the fit residual of the onsets
# against the beat readings) and what the poll lost, the beats left out, the server's underruns,
# the priority each thread got, and the program's CPU share during the run. Builds nothing.
#
# As root, the program and its sound server run as an ordinary user (tests/e2e/ordinary_user.sh),
# with default limits, as on a desktop; --as-root keeps them as root for comparison.
#
#   bench/window_beat_timing.sh <tambrix executable> [seconds per run, default 25]
#                               [--immediate] [--after-rest] [--late-stream] [--as-root]
#                               [--busy] [--build-load] [--rtkit] [--host-stalls] [--tempo N]...
#
# --busy: two processes keep the cores busy at normal priority. --build-load: a -j2 build of a
# scratch copy of the project runs meanwhile. --rtkit: RealtimeKit runs on a system bus (started,
# and installed, when it is not: bench/load.sh). --tempo: the tempi to run (default 120 and 400).
# WINDOW_BEAT_KEEP=<folder> keeps the recordings and the beat logs.
# --after-rest: Start is clicked only once the idle window has closed its device (30 s of
# nothing, DeviceOptions::restSeconds), so the pointer coming to Start opens it again just before
# the click: the worst case of a user coming back to the window.
# --late-stream: the recorder connects only once the window shows, so the program opens its
# device on an idle null sink, whose first callback comes late (it sleeps in 2 s blocks).
# --host-stalls: bench_host_stalls watches every processor during each run (a real-time thread
# pinned to each), and the analysis says how many of the beats the poll lost came while the
# machine itself held a processor, which no program on it can prevent (a virtual machine's host
# running something else), and the spread without them. On a quiet machine the watchers wake
# every millisecond and see every hold over 0.5 ms. Beside --busy or --build-load they wake every
# 10 ms and see only holds over 5 ms: a thousand real-time wake-ups a second take the processor
# from the load often enough that the poll, at normal priority, loses beats it would not lose
# otherwise. Needs root (the watchers' priority).
# The helpers bench/bench_window_beat_analysis and tests/e2e/e2e_read_readout are taken from the
# build folder of the executable.
set -euo pipefail

binary="$(realpath "$1")"
shift
seconds=25
wait_before_start=2
after_rest=0
late_stream=0
busy=0
build_load=0
rtkit=0
host_stalls=0
tempi=()
while [ $# -gt 0 ]; do
    case "$1" in
    --immediate) wait_before_start=0 ;;
    --after-rest) after_rest=1 ;;
    --late-stream) late_stream=1 ;;
    --as-root) export TAMBRIX_AS_ROOT=1 ;;
    --busy) busy=1 ;;
    --build-load) build_load=1 ;;
    --rtkit) rtkit=1 ;;
    --host-stalls) host_stalls=1 ;;
    --tempo) tempi+=("$2"); shift ;;
    *) seconds="$1" ;;
    esac
    shift
done
[ "${#tempi[@]}" -gt 0 ] || tempi=(120 400)
build="$(dirname "$binary")"
analyse="$build/bench/bench_window_beat_analysis"
read_readout="$build/tests/e2e/e2e_read_readout"
watch_host="$build/bench/bench_host_stalls"
needed=("$binary" "$analyse" "$read_readout")
[ "$host_stalls" -eq 0 ] || needed+=("$watch_host")
for file in "${needed[@]}"; do
    [ -x "$file" ] || { echo "window_beat_timing: no executable at $file (build it first)" >&2; exit 1; }
done

root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=pulse_sink.sh
source "$root/bench/pulse_sink.sh"
# shellcheck source=../tests/e2e/xvfb.sh
source "$root/tests/e2e/xvfb.sh"
# shellcheck source=../tests/e2e/window_input.sh
source "$root/tests/e2e/window_input.sh"
[ "$after_rest" -eq 0 ] || wait_before_start=$RESTED_AFTER_SECONDS
# shellcheck source=../tests/e2e/ordinary_user.sh
source "$root/tests/e2e/ordinary_user.sh"
# shellcheck source=load.sh
source "$root/bench/load.sh"

watcher_pid=""
stop_host_watch() {
    [ -n "$watcher_pid" ] || return 0
    kill "$watcher_pid" 2>/dev/null || true
    wait "$watcher_pid" 2>/dev/null || true
    watcher_pid=""
}
stop_all() {
    stop_host_watch
    stop_pulse_sink
    stop_load
}
extra_cleanup=stop_all
open_work_folder
use_ordinary_user "$work"
start_xvfb || { echo "window_beat_timing: no virtual display could be started" >&2; exit 1; }
if [ "$rtkit" -eq 1 ]; then
    start_rtkit || { echo "window_beat_timing: no RealtimeKit" >&2; exit 1; }
    start_session_bus || { echo "window_beat_timing: no session bus" >&2; exit 1; }
elif ! stop_rtkit; then
    # Not ours to end; without a session bus SDL does not reach it, but the sound server may.
    echo "window_beat_timing: RealtimeKit runs and was not started here; it is left running" >&2
fi
[ "$busy" -eq 0 ] || start_busy_load
[ "$build_load" -eq 0 ] || start_build_load "$root" "$work/build-load"

load="quiet"
watch_period_ms=1
[ "$busy$build_load" = 00 ] || watch_period_ms=10
[ "$busy" -eq 0 ] || load="two busy processes"
[ "$build_load" -eq 0 ] || load="a -j2 build"
echo "as $(run_user_desc); load: $load; RealtimeKit: $(rtkit_running && echo running || echo none)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $seconds s per run;" \
    "Start $wait_before_start s after the window shows$([ "$late_stream" -eq 1 ] && echo "; late stream")"
# The CPU time a process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
declare -A readout log_from cpu
for tempo in "${tempi[@]}"; do
    run="$work/$tempo"
    mkdir -p "$run"
    hand_to_user "$run"
    start_pulse_sink "$run"
    [ "$late_stream" -eq 1 ] || start_sink_recorder "$run/recording.raw"
    make_program_folder "$binary" "$run/program"
    printf "${DEFAULT_NAME}\r\n%s\r\n" "$tempo" >"$run/program/Wav.dat"
    hand_to_user "$run/program"
    TAMBRIX_BEAT_LOG="$run/beats.log" SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$run/run" launch_program "$run/program/tambrix" "$run/program.log" || {
        echo "window_beat_timing: $launch_error" >&2
        cat "$run/program.log" >&2
        exit 1
    }
    [ "$late_stream" -eq 0 ] || start_sink_recorder "$run/recording.raw"
    sleep "$wait_before_start"
    log_from[$tempo]=$(stat -c %s "$pulse_log")
    if [ "$host_stalls" -eq 1 ]; then
        "$watch_host" "$run/host_stalls.txt" "$watch_period_ms" &
        watcher_pid=$!
    fi
    click_at "$START_X" "$START_Y"
    ticks_from=$(cpu_ticks "$app_pid")
    sleep "$seconds"
    cpu[$tempo]=$(awk -v t="$(($(cpu_ticks "$app_pid") - ticks_from))" -v hz="$(getconf CLK_TCK)" \
        -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
    click_at "$STOP_X" "$STOP_Y"
    sleep 1.5 # the last beat is heard
    stop_host_watch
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
    for tempo in "${tempi[@]}"; do
        cp "$work/$tempo/recording.raw" "$WINDOW_BEAT_KEEP/recording_$tempo.raw"
        cp "$work/$tempo/beats.log" "$WINDOW_BEAT_KEEP/beats_$tempo.log"
    done
fi

for tempo in "${tempi[@]}"; do
    echo "--- readout ${readout[$tempo]}; CPU during the run ${cpu[$tempo]} % of one core"
    stalls=()
    [ "$host_stalls" -eq 0 ] || stalls=(--host-stalls "$work/$tempo/host_stalls.txt")
    "$analyse" "$work/$tempo/recording.raw" "$work/$tempo/beats.log" --tempo "$tempo" \
        --rate "$RECORD_RATE" --pulse-log "$work/$tempo/pulse.log" --log-from "${log_from[$tempo]}" \
        "${stalls[@]}" || true
done
