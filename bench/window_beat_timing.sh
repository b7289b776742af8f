#!/usr/bin/env bash
# Beat timing through the real window: the real program under Xvfb, sounding through SDL2 into a
# private sound server's null sink whose monitor is recorded (PulseAudio, or with --pipewire
# PipeWire with its PulseAudio interface, as Debian's desktop plays). For each tempo (120, then 400) the
# program starts afresh from a folder whose Wav.dat holds that tempo; Start is clicked two seconds
# after the window shows (as soon as it shows with --immediate), Stop after the run's seconds,
# then Exit. The program writes its beat log (TAMBRIX_BEAT_LOG: each beat's counter reading, the
# frame it went to, the threads' priorities) at exit, and bench_window_beat_analysis compares it
# with the recording: the median, 95th percentile and worst of |interval - mean|, the tempo heard
# against the set one, what the sound path added (the fit residual of the onsets against the beat
# readings) and what the poll lost, the beats left out, the server's underruns, the priority each
# thread got, the real-time hold's reports, and the program's CPU share during the run; then the
# run's first 4 s beat by beat, and for each interval more than 2 ms off the period whether the
# poll, a move of the frame clock or an underrun made it so, with the server's underruns (their
# times from its log, PULSE_LOG_TIME) and the clock's jumps between the two beats. Every run
# prints the core count, the load, the server, its underruns and the frame clock's moves beside
# its figures. With gtick
# installed (scripts/bench-setup.sh), gtick plays each tempo in the same conditions right after
# the program, recorded the same way, and its figures follow the program's. Builds nothing.
#
# Given the Windows build's tambrix.exe, the same runs go through Wine (its sound through Wine's
# PulseAudio driver), with the Linux build's analysis beside it; every figure is then labelled as
# Wine's, and the CPU share is given also with Wine's server, which carries the program's
# messages and waits.
#
# As root, the program and its sound server run as an ordinary account (harness/account.sh), with
# default limits, as on a desktop; --as-root keeps them as root for comparison.
#
#   bench/window_beat_timing.sh <tambrix executable> [seconds per run, default 25]
#                               [--immediate] [--after-rest] [--late-stream] [--as-root]
#                               [--busy | --saturated] [--build-load] [--rtkit] [--tempo N]...
#                               [--pipewire] [--sdl-driver D] [--no-gtick] [--fine-recorder]
#
# --busy: every core but one kept busy by a process at normal priority; --saturated: every core.
# --build-load: a -j2 build of a scratch copy of the project runs meanwhile. --tempo: the tempi
# to run (default 120 and 400). --pipewire (or TAMBRIX_SOUND_SERVER=pipewire): PipeWire instead
# of PulseAudio. --sdl-driver: the SDL audio driver the program is started with (SDL_AUDIODRIVER;
# by default pulseaudio, or on PipeWire the program's own choice: SDL's PipeWire client).
# --no-gtick: the program alone.
# --fine-recorder: on PipeWire too, the recorder takes the monitor in 5 ms blocks, as on PulseAudio.
# By default it takes PipeWire's default latency there: a 5 ms recorder sets the graph's cycle to
# 256 frames for every client, the program's included, which no user's desktop runs at unless such
# a recorder runs; the samples recorded are the same either way.
# --rtkit: the sound server asks RealtimeKit for real-time priority too, as on a desktop that runs
# it: needs scripts/bench-setup.sh (the daemon, and the account its rule names). Without it the
# server is told not to ask. The program asks wherever the daemon answers on the system bus; the
# header says whether it does (bench-setup.sh --stop ends it, for a desktop without it).
# --after-rest: Start is clicked only once the idle window has opened its device and closed it
# again (audio/rest_seconds.txt of nothing, waited out), so the pointer coming to Start opens it
# again just before the click: the worst case of a user coming back to the window.
# --late-stream: the recorder connects only once the window shows, so the program opens its
# device on an idle null sink, whose first callback comes late (it sleeps in 2 s blocks).
# WINDOW_BEAT_KEEP=<folder> keeps the recordings and the beat logs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/common.sh"

use_build "$1"
shift
seconds=25
wait_before_start=2
after_rest=0
late_stream=0
busy_processes=0
build_load=0
sdl_driver=""
gtick_runs=1
rtkit=0
tempi=()
fine_recorder=0
while [ $# -gt 0 ]; do
    case "$1" in
    --immediate) wait_before_start=0 ;;
    --after-rest) after_rest=1 ;;
    --late-stream) late_stream=1 ;;
    --as-root) export TAMBRIX_AS_ROOT=1 ;;
    --busy) busy_processes=$(($(nproc) - 1)) ;;
    --saturated) busy_processes=$(nproc) ;;
    --pipewire) export TAMBRIX_SOUND_SERVER=pipewire ;;
    --sdl-driver) sdl_driver="$2"; shift ;;
    --no-gtick) gtick_runs=0 ;;
    --fine-recorder) fine_recorder=1 ;;
    --build-load) build_load=1 ;;
    --rtkit) rtkit=1 ;;
    --tempo) tempi+=("$2"); shift ;;
    *) seconds="$1" ;;
    esac
    shift
done
[ "${#tempi[@]}" -gt 0 ] || tempi=(120 400)
analyse=$(built_tool bench/bench_window_beat_analysis)
[ "$rtkit" -eq 0 ] || require_bench_setup rtkit

# The server's log lines carry its time, by which its underruns are lined up with the beats; under
# Wine, its PulseAudio driver notes each underflow of its stream, at the program's counter.
export PULSE_LOG_TIME=1
[ "$platform" != wine ] || export WINEDEBUG=-all,warn+pulse,+timestamp
extra_cleanup=stop_load
open_work_folder
use_ordinary_account "$work"
start_xvfb || fail "no virtual display could be started"
if [ "$rtkit" -eq 1 ]; then
    start_session_bus || fail "no session bus"
else
    export PULSE_REALTIME=no
fi
[ "$busy_processes" -eq 0 ] || start_busy_load "$busy_processes"
[ "$build_load" -eq 0 ] || start_build_load "$root" "$work/build-load"
[ "$platform" = linux ] || gtick_runs=0
command -v gtick >/dev/null 2>&1 || { [ "$gtick_runs" -eq 0 ] || echo "gtick is not installed (bash scripts/bench-setup.sh): its figures are left out"; gtick_runs=0; }
# On PipeWire the program picks its driver itself unless told; elsewhere the harness's driver.
[ -n "$sdl_driver" ] || [ "${TAMBRIX_SOUND_SERVER:-}" = pipewire ] || sdl_driver="$program_audio_driver"
if [ -n "$sdl_driver" ]; then export SDL_AUDIODRIVER="$sdl_driver"; else unset SDL_AUDIODRIVER; fi

load="quiet"
[ "$busy_processes" -eq 0 ] || load="$busy_processes busy processes ($([ "$busy_processes" -ge "$(nproc)" ] && echo saturated || echo busy))"
[ "$build_load" -eq 0 ] || load="${load/quiet/} a -j2 build"
server="$(sound_server_desc)"
[ "$platform" != wine ] || server="$server, under Wine"
# The program asks RealtimeKit wherever it answers on the system bus; --rtkit lets the sound
# server ask it too.
if bash "$root/scripts/bench-setup.sh" --check rtkit >/dev/null 2>&1; then
    realtimekit="answers; asked by the program$([ "$rtkit" -eq 1 ] && echo " and the sound server" || echo " only (the sound server told not to)")"
else
    realtimekit="not running"
fi
echo "on $(platform_desc), $(nproc) cores; as $(run_user_desc); load: $load; server: $server (SDL driver ${sdl_driver:-chosen by the program}); RealtimeKit: $realtimekit"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $seconds s per run;" \
    "Start $([ "$after_rest" -eq 1 ] && echo "once the device rested" || echo "$wait_before_start s after the window shows")$([ "$late_stream" -eq 1 ] && echo "; late stream")"
device_open() { [ "$(program_streams)" -gt 0 ]; }
device_rested() { [ "$(program_streams)" -eq 0 ]; }
recorder_latency=""
[ "${TAMBRIX_SOUND_SERVER:-}" != pipewire ] || [ "$fine_recorder" -eq 1 ] || recorder_latency=default-latency
echo "recorder: $([ -n "$recorder_latency" ] && echo "the server's default latency" || echo "5 ms blocks")"
declare -A readout server_log log_from log_anchor log_anchor_within program_out cpu cpu_with_server loadavg gtick_log_from gtick_loadavg
for tempo in "${tempi[@]}"; do
    run="$work/$tempo"
    mkdir -p "$run"
    start_sound_server "$run" || fail "no sound server"
    read -r log_anchor[$tempo] log_anchor_within[$tempo] < <(server_log_anchor) || true
    [ "$late_stream" -eq 1 ] || start_sink_recorder "$run/recording.raw" $recorder_latency || fail "the sink cannot be recorded"
    new_program_folder "$tempo/program"
    write_settings "${DEFAULT_NAME}\r\n%s\r\n" "$tempo"
    TAMBRIX_BEAT_LOG="$(program_path "$run/beats.log")" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$run/run" launch_program
    [ "$late_stream" -eq 0 ] || start_sink_recorder "$run/recording.raw" $recorder_latency || fail "the sink cannot be recorded"
    if [ "$after_rest" -eq 1 ]; then
        # Under Wine the stream may open only after the window shows: seen open, then closed.
        wait_until 20 device_open || fail "the window did not open its device"
        wait_until $((RESTED_AFTER_SECONDS + 10)) device_rested || fail "the idle window's device did not rest"
    else
        sleep "$wait_before_start" # when a user clicks Start: part of the case measured
    fi
    log_from[$tempo]=$(stat -c %s "$pulse_log")
    server_log[$tempo]="$pulse_log"
    start_run
    read -r cpu[$tempo] cpu_with_server[$tempo] < <(cpu_shares "$seconds" "$app_pid" "$(program_pids)")
    loadavg[$tempo]=$(cut -d' ' -f1 /proc/loadavg)
    stop_run
    readout[$tempo]="$shown"
    program_out[$tempo]="$program_log"
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 10 || { echo "window_beat_timing: the program did not end after Exit" >&2; stop_program; }
    [ "$status" -eq 0 ] || echo "window_beat_timing: the program ended with status $status" >&2
    # Every beat the program placed is in the recording before the recorder stops.
    placed=$(grep -c '^request .* frame ' "$run/beats.log" || true)
    wait_for_onsets "$run/recording.raw" "$placed" 5 ||
        echo "window_beat_timing: the recording holds $heard of the $placed beats placed" >&2
    # The program's recording ends here: gtick's beats go to a recording of their own.
    stop_sink_recorder
    [ "$gtick_runs" -eq 0 ] || record_gtick "$tempo" "$run/gtick" "$seconds"
    stop_pulse_sink
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# WINDOW_BEAT_KEEP=<folder> keeps the recordings and beat logs there for a closer look.
if [ -n "${WINDOW_BEAT_KEEP:-}" ]; then
    mkdir -p "$WINDOW_BEAT_KEEP"
    for tempo in "${tempi[@]}"; do
        cp "$work/$tempo/recording.raw" "$WINDOW_BEAT_KEEP/recording_$tempo.raw"
        cp "$work/$tempo/beats.log" "$WINDOW_BEAT_KEEP/beats_$tempo.log"
        cp "${server_log[$tempo]}" "$WINDOW_BEAT_KEEP/server_$tempo.log"
        cp "${program_out[$tempo]}" "$WINDOW_BEAT_KEEP/program_$tempo.log"
        # What the analysis was given beside the files, to run it again on them.
        echo "--log-from ${log_from[$tempo]}${log_anchor[$tempo]:+ --log-anchor ${log_anchor[$tempo]}}" \
            >"$WINDOW_BEAT_KEEP/analysis_$tempo.args"
        [ ! -f "$work/$tempo/gtick/recording.raw" ] || cp "$work/$tempo/gtick/recording.raw" "$WINDOW_BEAT_KEEP/gtick_$tempo.raw"
    done
fi

for tempo in "${tempi[@]}"; do
    echo "--- $(nproc) cores, $load, $server: readout ${readout[$tempo]}; CPU during the run ${cpu[$tempo]} % of one core; load average ${loadavg[$tempo]}"
    [ "$platform" != wine ] ||
        echo "    $(platform_desc): ${cpu_with_server[$tempo]} % of one core with wineserver"
    # SDL's PipeWire client plays past the PulseAudio interface, whose log counts underruns.
    program_log_args=(--pulse-log "${server_log[$tempo]}" --log-from "${log_from[$tempo]}")
    if [ -n "${log_anchor[$tempo]:-}" ]; then
        program_log_args+=(--log-anchor "${log_anchor[$tempo]}")
        echo "  (the server log's times lined up with the program's clock to within $((log_anchor_within[$tempo] / 1000000)).$(((log_anchor_within[$tempo] / 100000) % 10)) ms)"
    fi
    if [ "${sound_server:-}" = pipewire ] && [[ "${sdl_driver:-pipewire}" == pipewire* ]]; then
        program_log_args=()
        echo "  (underruns not counted: SDL's PipeWire client plays past the PulseAudio interface's log)"
    fi
    [ "$platform" != wine ] || program_log_args+=(--wine-log "${program_out[$tempo]}")
    "$analyse" "$work/$tempo/recording.raw" "$work/$tempo/beats.log" --tempo "$tempo" \
        --rate "$RECORD_RATE" "${program_log_args[@]}" || true
    if [ -f "$work/$tempo/gtick/recording.raw" ]; then
        echo "    gtick, same server and load, right after: load average ${gtick_loadavg[$tempo]}"
        "$analyse" "$work/$tempo/gtick/recording.raw" --tempo "$tempo" --rate "$RECORD_RATE" \
            --pulse-log "${server_log[$tempo]}" --log-from "${gtick_log_from[$tempo]}" || true
    fi
done
