# The sound (part of harness.sh): a private PulseAudio server with one null sink, whose monitor is
# recorded to hear what was played. With use_ordinary_account, the server and the recorder run as
# that account, as a desktop user's own sound server would.
#   start_pulse_sink W     starts the server (socket and runtime folder in the folder W), exports
#                          PULSE_SERVER, sets pulse_log (its log, at debug level)
#   start_sink_recorder F [default-latency]
#                          records the sink's monitor (raw float32 mono, RECORD_RATE) into the file
#                          F and returns once samples arrive; at 5 ms latency, or with
#                          default-latency at the recorder's own, as a desktop's recorder or meter
#   stop_sink_recorder     stops the recorder
#   stop_pulse_sink        stops the recorder and the server
#   program_streams        how many playback streams the server has (the program's, once open)
#   count_onsets F         prints how many beats the recording F holds
#   wait_for_onsets F N S  waits up to S seconds until the recording F holds N beats; returns 1
#                          when it does not, with heard set to what it holds
#
# The server runs with no idle exit and a sink in the format the program asks for (48 kHz float
# stereo), so the server does not resample. A null sink with no client sleeps in 2 s blocks: the
# recorder connects first, before the program under test opens its device.
# PULSE_REALTIME=no keeps the server from asking RealtimeKit for real-time priority.

pulse_pid=""
recorder_pid=""
pulse_log=""
heard=0
readonly PULSE_SINK=tambrix_sink RECORD_RATE=48000

start_pulse_sink() {
    local work="$1"
    mkdir -p -m 700 "$work/run"
    pulse_log="$work/pulse.log"
    hand_to_user "$work"
    # Started as the command itself (not through a function), so that pulse_pid is the server's.
    XDG_RUNTIME_DIR="$work/run" HOME="$work" "${as_user_prefix[@]}" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --use-pid-file=no --system=no --disallow-module-loading=no \
        --realtime="${PULSE_REALTIME:-yes}" --log-target="file:$pulse_log" --log-level=debug \
        --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" \
        --load="module-null-sink sink_name=$PULSE_SINK rate=$RECORD_RATE format=float32le channels=2" \
        >"$work/pulse.out" 2>&1 &
    pulse_pid=$!
    export PULSE_SERVER="unix:$work/native"
    wait_until 10 pactl info >/dev/null 2>&1 && return 0
    echo "the PulseAudio server did not start:" >&2
    cat "$work/pulse.out" >&2
    return 1
}

start_sink_recorder() {
    local latency=(--latency-msec=5)
    [ "${2:-}" != default-latency ] || latency=()
    "${as_user_prefix[@]}" parec -d "$PULSE_SINK.monitor" --raw --format=float32le --rate="$RECORD_RATE" \
        --channels=1 "${latency[@]}" >"$1" 2>/dev/null &
    recorder_pid=$!
    wait_until 5 test -s "$1" && return 0
    echo "the recorder got no samples" >&2
    return 1
}

stop_sink_recorder() {
    end_process "$recorder_pid"
    recorder_pid=""
}

stop_pulse_sink() {
    stop_sink_recorder
    end_process "$pulse_pid"
    pulse_pid=""
}

program_streams() {
    pactl list short sink-inputs 2>/dev/null | grep -c .
}

count_onsets() {
    "$(harness_tool recording_onsets)" "$1" --rate "$RECORD_RATE" | awk '{ print $1 }'
}

holds_onsets() {
    heard=$(count_onsets "$1")
    [ "${heard:-0}" -ge "$2" ]
}

wait_for_onsets() {
    wait_until "$3" holds_onsets "$1" "$2"
}
