#!/usr/bin/env bash
# The first Test after the device rested is heard. The real program under Xvfb plays into a
# private PulseAudio null sink whose monitor a recorder takes at its default latency, as a sound
# recorder or meter on a desktop would: the sink then wakes in long blocks, and a stream opened
# anew takes its first buffers at once and then nothing for a second or two. Once the idle window
# has let go of its device (its stream leaves the server), Alt+T wakes it and asks for one beat:
# the recording must hold exactly that click, and the beat log must say it was placed, not left
# out. Alt+K then ends the program.
# Usage: rest_wake_sound_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" pulseaudio pactl parec
start_pulse_sink "$work" || fail "no PulseAudio server"
export SDL_AUDIODRIVER=pulseaudio XDG_RUNTIME_DIR="$work/run" TAMBRIX_BEAT_LOG="$work/beats.log"

stream_open() { [ "$(program_streams)" -ge 1 ]; }
stream_gone() { [ "$(program_streams)" -eq 0 ]; }

# The recorder at its default latency, before the program: the sink has a client from the start.
recording="$work/recording.raw"
start_sink_recorder "$recording" default-latency || fail "the sink cannot be recorded"
new_program_folder program
launch_program
wait_until 10 stream_open || fail "the program opened no sound device"
started=$SECONDS
wait_until "$((RESTED_AFTER_SECONDS + 5))" stream_gone ||
    fail "the idle window kept its device for $((SECONDS - started)) s"
echo "the idle window let go of its device after about $((SECONDS - started)) s"

[ "$(count_onsets "$recording")" = 0 ] || fail "the recording holds sound before the Test"
xdotool key --window "$window" --clearmodifiers alt+t
# The stream may take its first buffers and then stall for up to two seconds; the recorder hands
# on its samples in large blocks.
wait_for_onsets "$recording" 1 10 || fail "the Test after the rest was not heard"
observe_for 1 # nothing more follows
heard=$(count_onsets "$recording")
echo "Test after the rest: $heard click heard"
[ "$heard" = 1 ] || fail "the recording holds $heard onsets; one Test was asked for"

xdotool key --window "$window" --clearmodifiers alt+k
expect_clean_end
grep '^request ' "$work/beats.log"
grep -q '^request [0-9-]* frame ' "$work/beats.log" || fail "the beat log has no placed request"
! grep -q '^request [0-9-]* passed ' "$work/beats.log" || fail "the beat log has a request left out"
echo "PASS"
