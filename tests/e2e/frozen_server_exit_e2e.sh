#!/usr/bin/env bash
# The program ends, with its settings saved, while its sound server does not answer. The real
# program under Xvfb plays into a private PulseAudio null sink; the server is then stopped
# (SIGSTOP), and the program is closed: once with Alt+K during a run, once with SIGTERM while idle.
# Closing a device against a stopped server blocks for as long as it stays stopped; the program
# must end within a few seconds all the same, with status 0 and Wav.dat written.
# Usage: frozen_server_exit_e2e.sh <tambrix executable> <bench_recording_onsets>
# Exit code 77 (skipped) only when no virtual display or no PulseAudio server can be started.
set -uo pipefail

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

# A stopped server takes no SIGTERM: it goes on first.
thaw_server() { [ -z "$pulse_pid" ] || kill -CONT "$pulse_pid" 2>/dev/null || true; }
cleanup_sound() {
    thaw_server
    stop_pulse_sink
}
extra_cleanup=cleanup_sound
open_work_folder

start_xvfb_or_skip
if ! start_pulse_sink "$work"; then
    echo "SKIP: no PulseAudio server could be started"
    exit 77
fi
export SDL_AUDIODRIVER=pulseaudio LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"

# Waits up to $2 seconds until the command $1 succeeds; false when it did not.
wait_until() {
    local condition="$1" tenths=$(($2 * 10)) waited
    for waited in $(seq "$tenths"); do
        eval "$condition" && return 0
        sleep 0.1
    done
    eval "$condition"
}

program_streams() {
    pactl list short sink-inputs 2>/dev/null | grep -c . || true
}

failures=0
# Starts the program from a folder of its own with no Wav.dat, closes it with $2 ("alt+k" or
# "term") once the server is stopped, during a run when $3 is "run"; it must end within 5 s with
# status 0 and write Wav.dat.
close_while_frozen() {
    local name="$1" how="$2" during="$3" folder="$work/$1"
    make_program_folder "$binary" "$folder"
    start_sink_recorder "$work/$name.raw" || { echo "FAIL [$name]: no recording"; return 1; }
    launch_program "$folder/tambrix" "$folder/out.log" ||
        { echo "FAIL [$name]: $launch_error"; return 1; }
    wait_until '[ "$(program_streams)" -ge 1 ]' 10 ||
        { echo "FAIL [$name]: the program opened no sound device"; return 1; }
    if [ "$during" = run ]; then
        xdotool key --window "$window" --clearmodifiers alt+s
        wait_until '"$onsets" "$work/$name.raw" --rate "$RECORD_RATE" | grep -q "^recording .*, [1-9][0-9]* onsets"' 10 ||
            { echo "FAIL [$name]: the run was not heard"; return 1; }
    fi
    kill -STOP "$pulse_pid"
    local from
    from=$(date +%s%N)
    if [ "$how" = term ]; then kill -TERM "$app_pid"; else xdotool key --window "$window" --clearmodifiers alt+k; fi
    if ! wait_for_end 5; then
        echo "FAIL [$name]: the program still runs 5 s after the close, with the sound server stopped"
        stop_program
        thaw_server
        return 1
    fi
    echo "[$name] the program ended $((($(date +%s%N) - from) / 1000000)) ms after the close"
    thaw_server
    kill "$recorder_pid" 2>/dev/null
    wait "$recorder_pid" 2>/dev/null
    recorder_pid=""
    [ "$status" -eq 0 ] || { echo "FAIL [$name]: status $status"; cat "$folder/out.log"; return 1; }
    [ -s "$folder/Wav.dat" ] || { echo "FAIL [$name]: no Wav.dat was written"; return 1; }
    wait_until '[ "$(program_streams)" -eq 0 ]' 10 # the server lets go of the stream
}

close_while_frozen exit-during-run alt+k run || failures=$((failures + 1))
close_while_frozen term-while-idle term idle || failures=$((failures + 1))
[ "$failures" -eq 0 ] || { echo "FAIL: $failures case(s) failed"; exit 1; }
echo "PASS"
