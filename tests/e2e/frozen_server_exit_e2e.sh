#!/usr/bin/env bash
# The program ends, with its settings saved, while its sound server does not answer. The real
# program under Xvfb plays into a private PulseAudio null sink; the server is then stopped
# (SIGSTOP), and the program is closed: once with Alt+K during a run, once with SIGTERM while idle.
# Closing a device against a stopped server blocks for as long as it stays stopped; the program
# must end within a few seconds all the same, with status 0 and Wav.dat written.
# Usage: frozen_server_exit_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" pulseaudio pactl parec
# A stopped server takes no SIGTERM: it goes on first.
thaw_server() { [ -z "$pulse_pid" ] || kill -CONT "$pulse_pid" 2>/dev/null || true; }
extra_cleanup=thaw_server
export SDL_AUDIODRIVER=pulseaudio XDG_RUNTIME_DIR="$work/run"

stream_open() { [ "$(program_streams)" -ge 1 ]; }
stream_gone() { [ "$(program_streams)" -eq 0 ]; }

# Starts a sound server of its own and the program from a folder of its own with no Wav.dat,
# closes the program with $2 ("alt+k" or "term") once the server is stopped, during a run when $3
# is "run"; it must end within 5 s with status 0 and write Wav.dat. A server that was stopped and
# goes on again may end itself (PulseAudio aborts now and then): each case has a server of its
# own, and the first failure ends the script, whose clean-up lets the server go on and ends it.
close_while_frozen() {
    local how="$2" during="$3" from
    case_name="$1"
    start_pulse_sink "$work/$case_name" || fail "no PulseAudio server"
    new_program_folder "$case_name"
    start_sink_recorder "$folder/recording.raw" || fail "the sink cannot be recorded"
    launch_program
    wait_until 10 stream_open || fail "the program opened no sound device"
    if [ "$during" = run ]; then
        xdotool key --window "$window" --clearmodifiers alt+s
        wait_for_onsets "$folder/recording.raw" 1 10 || fail "the run was not heard"
    fi
    kill -STOP "$pulse_pid"
    from=$(now_ms)
    if [ "$how" = term ]; then kill -TERM "$app_pid"; else xdotool key --window "$window" --clearmodifiers alt+k; fi
    wait_for_end 5 || fail "the program still runs 5 s after the close, with the sound server stopped"
    echo "ok [$case_name]: the program ended $(($(now_ms) - from)) ms after the close"
    thaw_server
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    [ -s "$folder/Wav.dat" ] || fail "no Wav.dat was written"
    stop_pulse_sink
}

close_while_frozen exit_during_a_run alt+k run
close_while_frozen sigterm_while_idle term idle
case_name=""
echo "PASS"

