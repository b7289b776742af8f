#!/usr/bin/env bash
# The sound comes back after the sound server restarts. The real program under Xvfb plays into a
# private PulseAudio server with a null sink; during a run at 120 per minute the server is
# stopped and, a while later, started again. Once the program's stream is back on the server,
# Test and a new run must be heard in recordings of the sink's monitor, with no restart of the
# program and no error box; SIGTERM then ends it cleanly.
# Usage: reconnect_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display or no PulseAudio server can be started.
set -euo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" pulseaudio pactl parec import
if ! start_pulse_sink "$work"; then
    echo "SKIP: no PulseAudio server could be started"
    exit 77
fi
export SDL_AUDIODRIVER=pulseaudio XDG_RUNTIME_DIR="$work/run"
# How long the server stays away, as a restarting one does; the run goes on meanwhile.
readonly SERVER_AWAY_SECONDS=1.5

stream_open() { [ "$(program_streams)" -ge 1 ]; }

# Records the sink's monitor into $work/$1.raw while the commands that follow run.
record() {
    local file="$work/$1.raw"
    shift
    start_sink_recorder "$file" || fail "the recorder got no samples"
    "$@"
    stop_sink_recorder
}

new_program_folder program
start_sink_recorder "$work/first.raw" || fail "the recorder got no samples"
launch_program
wait_until 10 stream_open || fail "the program opened no sound device"
type_tempo 120
start_run
wait_for_onsets "$work/first.raw" 2 10 || fail "the run was not heard before the server stopped ($heard beats)"
echo "before the restart: $heard beats heard"

stop_pulse_sink
observe_for "$SERVER_AWAY_SECONDS"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended when the server went away"
start_pulse_sink "$work" || fail "the PulseAudio server did not start again"
back=$(now_ms)
wait_until 10 stream_open || fail "the program did not open the sound device again within 10 s"
echo "the program's stream was back $(($(now_ms) - back)) ms after the server"

hear_the_run_go_on() {
    wait_for_onsets "$work/during-run.raw" 2 5 || true
    echo "the run that went on: $heard beats heard"
}
record during-run hear_the_run_go_on
stop_run

hear_test() {
    click_at "$TEST_X" "$TEST_Y"
    wait_for_onsets "$work/test.raw" 1 5 || fail "Test was not heard after the restart"
    echo "Test after the restart: $heard beat heard"
}
record test hear_test

# Beats every 0.5 s from 0.5 s after Start.
hear_a_new_run() {
    start_run
    wait_for_onsets "$work/new-run.raw" 3 10 || fail "a new run after the restart was not heard ($heard beats)"
    stop_run
    echo "a new run after the restart: $heard beats heard"
}
record new-run hear_a_new_run

[ -z "$(error_boxes)" ] || fail "a window other than the main window is open (an error box?)"

# The audio subsystem started again, yet a log-off (SIGTERM) still closes the window: the
# settings are written and the program ends.
kill -TERM "$app_pid"
expect_clean_end
grep -q $'^120\r$' "$folder/Wav.dat" || fail "Wav.dat does not hold the tempo 120"
echo "PASS"
