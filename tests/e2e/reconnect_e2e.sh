#!/usr/bin/env bash
# The sound comes back after the sound server restarts. The real program under Xvfb plays into a
# private PulseAudio server with a null sink; during a run at 120 per minute the server is
# stopped and, a while later, started again. Once the program's stream is back on the server,
# Test and a new run must be heard in recordings of the sink's monitor, with no restart of the
# program and no error box; SIGTERM then ends it cleanly.
# Usage: reconnect_e2e.sh <tambrix executable> <bench_recording_onsets>
# Exit code 77 (skipped) only when no virtual display or no PulseAudio server can be started.
set -euo pipefail

binary="$1"
onsets="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"
# shellcheck source=../../bench/pulse_sink.sh
source "$here/../../bench/pulse_sink.sh"

require_tools xdotool pulseaudio pactl parec

extra_cleanup=stop_pulse_sink
open_work_folder

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/out.log" 2>/dev/null || true
    exit 1
}

start_xvfb_or_skip
if ! start_pulse_sink "$work"; then
    echo "SKIP: no PulseAudio server could be started"
    exit 77
fi

# The beats heard in the recording $1: sets beats.
count_beats() {
    beats=$("$onsets" "$1" --rate "$RECORD_RATE" | awk '/^recording/ { print $4 }')
    [ -n "$beats" ] || fail "the recording $1 could not be analysed"
}

# Records the sink's monitor into $1 while the commands that follow run, then counts the beats
# heard.
record() {
    local file="$work/$1.raw"
    shift
    start_sink_recorder "$file" || fail "the recorder got no samples"
    "$@"
    kill "$recorder_pid" 2>/dev/null || true
    wait "$recorder_pid" 2>/dev/null || true
    recorder_pid=""
    count_beats "$file"
}

# The program's playback stream, as the server lists it.
program_stream() {
    pactl list short sink-inputs 2>/dev/null | grep -c . || true
}

make_program_folder "$binary" "$work/program"
export SDL_AUDIODRIVER=pulseaudio LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
start_sink_recorder "$work/first.raw" || fail "the recorder got no samples"
launch_program "$work/program/tambrix" "$work/out.log" || fail "$launch_error"
sleep 1
type_tempo 120
click_at "$START_X" "$START_Y"
sleep 2

# The server goes away in the middle of the run, and comes back 1.5 s later.
stop_pulse_sink
count_beats "$work/first.raw"
[ "$beats" -ge 2 ] || fail "the run was not heard before the server stopped ($beats beats)"
echo "before the restart: $beats beats heard"
sleep 1.5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended when the server went away"
start_pulse_sink "$work" || fail "the PulseAudio server did not start again"

waited=0
until [ "$(program_stream)" -ge 1 ]; do
    [ "$waited" -lt 100 ] || fail "the program did not open the sound device again within 10 s"
    sleep 0.1
    waited=$((waited + 1))
done
echo "the program's stream was back $((waited * 100)) ms after the server"

record during-run sleep 1.5
echo "the run that went on: $beats beats heard"
click_at "$STOP_X" "$STOP_Y"
sleep 1.5

record test eval 'click_at "$TEST_X" "$TEST_Y"; sleep 1'
[ "$beats" -ge 1 ] || fail "Test was not heard after the restart"
echo "Test after the restart: $beats beat heard"

record new-run eval 'click_at "$START_X" "$START_Y"; sleep 2.3; click_at "$STOP_X" "$STOP_Y"; sleep 1.5'
# Beats 0.5, 1, 1.5 and 2 s after Start and one after Stop: room for a loaded machine.
[ "$beats" -ge 3 ] || fail "a new run after the restart was not heard ($beats beats)"
echo "a new run after the restart: $beats beats heard"

[ -z "$(error_boxes)" ] || fail "a window other than the main window is open (an error box?)"

# The audio subsystem started again, yet a log-off (SIGTERM) still closes the window: the
# settings are written and the program ends.
kill -TERM "$app_pid"
wait_for_end 10 || fail "the program did not end after SIGTERM"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q $'^120\r$' "$work/program/Wav.dat" || fail "Wav.dat does not hold the tempo 120"
echo "PASS"
