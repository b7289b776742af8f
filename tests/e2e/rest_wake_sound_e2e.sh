#!/usr/bin/env bash
# The first Test after the device rested is heard. The real program under Xvfb plays into a
# private PulseAudio null sink whose monitor a recorder takes at its default latency, as a sound
# recorder or meter on a desktop would: the sink then wakes in long blocks, and a stream opened
# anew takes its first buffers at once and then nothing for a second or two. Once the idle window
# has let go of its device (its stream leaves the server), Alt+T wakes it and asks for one beat:
# the recording must hold exactly that click, and the beat log must say it was placed, not left
# out. Alt+K then ends the program.
# Usage: rest_wake_sound_e2e.sh <tambrix executable> <bench_recording_onsets>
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

# The program's playback streams on the server.
program_streams() {
    pactl list short sink-inputs 2>/dev/null | grep -c . || true
}

# Waits up to $2 seconds until the command $1 succeeds; false when it did not.
wait_until() {
    local condition="$1" tenths=$(($2 * 10)) waited
    for waited in $(seq "$tenths"); do
        eval "$condition" && return 0
        sleep 0.1
    done
    eval "$condition"
}

# The recorder at its default latency, before the program: the sink has a client from the start.
recording="$work/recording.raw"
parec -d "$PULSE_SINK.monitor" --raw --format=float32le --rate="$RECORD_RATE" --channels=1 \
    >"$recording" 2>/dev/null &
recorder_pid=$!
wait_until '[ -s "$recording" ]' 10 || fail "the recorder got no samples"

make_program_folder "$binary" "$work/program"
export SDL_AUDIODRIVER=pulseaudio LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
export TAMBRIX_BEAT_LOG="$work/beats.log"
launch_program "$work/program/tambrix" "$work/out.log" || fail "$launch_error"
wait_until '[ "$(program_streams)" -ge 1 ]' 10 || fail "the program opened no sound device"
started=$SECONDS
wait_until '[ "$(program_streams)" -eq 0 ]' "$((RESTED_AFTER_SECONDS + 5))" ||
    fail "the idle window kept its device for $((SECONDS - started)) s"
echo "the idle window let go of its device after about $((SECONDS - started)) s"

heard() {
    "$onsets" "$recording" --rate "$RECORD_RATE" | awk '/^recording/ { print $4 }'
}
[ "$(heard)" = 0 ] || fail "the recording holds sound before the Test"
xdotool key --window "$window" --clearmodifiers alt+t
# The stream may take its first buffers and then stall for up to two seconds; the recorder hands
# on its samples in large blocks.
wait_until '[ "$(heard)" -ge 1 ]' 10 || fail "the Test after the rest was not heard"
sleep 1 # nothing more follows
echo "Test after the rest: $(heard) click heard"
[ "$(heard)" = 1 ] || fail "the recording holds $(heard) onsets; one Test was asked for"

xdotool key --window "$window" --clearmodifiers alt+k
wait_for_end 10 || fail "the program did not end after Alt+K"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep '^request ' "$work/beats.log"
grep -q '^request [0-9-]* frame ' "$work/beats.log" || fail "the beat log has no placed request"
! grep -q '^request [0-9-]* passed ' "$work/beats.log" || fail "the beat log has a request left out"
echo "PASS"
