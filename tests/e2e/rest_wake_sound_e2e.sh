#!/usr/bin/env bash
# The first Test after the device rested is heard. The real program under Xvfb plays into a
# private PulseAudio null sink whose monitor a recorder takes at its default latency, as a sound
# recorder or meter on a desktop would: the sink then wakes in long blocks, and a stream opened
# anew takes its first buffers at once and then nothing for a second or two. Once the idle window
# has let go of its device (its stream leaves the server), Alt+T wakes it and asks for one beat:
# the recording must hold exactly that click, and the beat log must say it was placed, not left
# out; kept while the device opened (the keys' first events may have woken it before), it must
# have been handed to the new device as soon as the device was there (when the attempt that
# opened it ended, or at the user's next input), not at the keeper's next tick, up to a quarter of
# a second later. Alt+K then ends the program. With TAMBRIX_SOUND_SERVER=pipewire the same runs on PipeWire
# (its session manager and PulseAudio interface under a private session bus), where the program
# picks its SDL driver itself, and the recorder takes 5 ms blocks, so that the time from the key
# to the click can be printed (bench/first_sound.sh sets it beside the one with the device open).
# Usage: rest_wake_sound_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

if [ "${TAMBRIX_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
    begin_e2e "$1" pipewire wireplumber pipewire-pulse dbus-daemon pactl parec
    unset SDL_AUDIODRIVER
else
    begin_e2e "$1" pulseaudio pactl parec
    export SDL_AUDIODRIVER=pulseaudio
fi
start_sound_server "$work" || fail "no sound server"
echo "on $(sound_server_desc)"
export XDG_RUNTIME_DIR="$work/run" TAMBRIX_BEAT_LOG="$work/beats.log"
onset_tool=$(built_tool bench/bench_first_onset)
recorder_latency=default-latency
[ "$sound_server" != pipewire ] || recorder_latency=""

stream_open() { [ "$(program_streams)" -ge 1 ]; }
stream_gone() { [ "$(program_streams)" -eq 0 ]; }

# The recorder at its default latency, before the program: the sink has a client from the start.
recording="$work/recording.raw"
start_sink_recorder "$recording" $recorder_latency || fail "the sink cannot be recorded"
new_program_folder program
launch_program
wait_until 10 stream_open || fail "the program opened no sound device"
started=$SECONDS
wait_until "$((RESTED_AFTER_SECONDS + 5))" stream_gone ||
    fail "the idle window kept its device for $((SECONDS - started)) s"
echo "the idle window let go of its device after about $((SECONDS - started)) s"

[ "$(count_onsets "$recording")" = 0 ] || fail "the recording holds sound before the Test"
key_ns=$(date +%s%N)
xdotool key --window "$window" --clearmodifiers alt+t
# The stream may take its first buffers and then stall for up to two seconds; the recorder hands
# on its samples in large blocks.
wait_for_onsets "$recording" 1 10 || fail "the Test after the rest was not heard"
if [ -z "$recorder_latency" ]; then
    # When its sample was recorded: the file's length now less the samples after it.
    now_ns=$(date +%s%N)
    samples=$(($(stat -c %s "$recording") / 4))
    onset=$("$onset_tool" "$recording" | cut -d' ' -f1)
    awk -v k="$key_ns" -v n="$now_ns" -v s="$samples" -v o="$onset" -v r="$RECORD_RATE" \
        'BEGIN { printf "key to the click after the rest: %.0f ms\n", (n - k) / 1e6 - (s - o) * 1000 / r }'
fi
observe_for 1 # nothing more follows
heard=$(count_onsets "$recording")
echo "Test after the rest: $heard click heard"
[ "$heard" = 1 ] || fail "the recording holds $heard onsets; one Test was asked for"

xdotool key --window "$window" --clearmodifiers alt+k
expect_clean_end
grep '^request ' "$work/beats.log"
grep -q '^request [0-9-]* frame ' "$work/beats.log" || fail "the beat log has no placed request"
! grep -q '^request [0-9-]* passed ' "$work/beats.log" || fail "the beat log has a request left out"
grep '^handover ' "$work/beats.log" || echo "the device was there before the Test's beat"
! grep -q '^handover .* at a tick$' "$work/beats.log" || fail "the kept beat waited for the keeper's tick"
echo "PASS"
