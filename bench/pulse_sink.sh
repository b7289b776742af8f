# Sourced by the timing benchmarks: a private PulseAudio server with one null sink, whose monitor
# is recorded to measure what was played.
#
#   start_pulse_sink <work folder>   starts the server (socket and runtime folder in the work
#                                    folder), exports PULSE_SERVER, sets pulse_log
#   start_sink_recorder <file>       records the sink's monitor (raw float32 mono, 48 kHz) into
#                                    the file and returns once samples arrive
#   "${SINK_RECORDER[@]}"            the recorder's command, which writes the same samples to
#                                    standard output, e.g. into a pipe
#   stop_pulse_sink                  stops the recorder and the server
#
# The server runs with no idle exit and a sink in the format the program asks for (48 kHz float
# stereo), so the server does not resample. A null sink with no client sleeps in 2 s blocks: the
# recorder connects first, before the program under test opens its device.
# With tests/e2e/ordinary_user.sh sourced and use_ordinary_user called, the server and the
# recorder run as that user, as a desktop user's own sound server would.

declare -a as_user_prefix # set by ordinary_user.sh; empty: as the caller
pulse_pid=""
recorder_pid=""
pulse_log=""
readonly PULSE_SINK=tambrix_bench RECORD_RATE=48000
readonly SINK_RECORDER=(parec -d "$PULSE_SINK.monitor" --raw --format=float32le
    --rate="$RECORD_RATE" --channels=1 --latency-msec=5)

start_pulse_sink() {
    local work="$1"
    mkdir -p -m 700 "$work/run"
    pulse_log="$work/pulse.log"
    ! declare -F hand_to_user >/dev/null || hand_to_user "$work"
    XDG_RUNTIME_DIR="$work/run" HOME="$work" "${as_user_prefix[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --system=no --disallow-module-loading=no \
        --log-target="file:$pulse_log" --log-level=debug \
        --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" \
        --load="module-null-sink sink_name=$PULSE_SINK rate=$RECORD_RATE format=float32le channels=2" \
        >"$work/pulse.out" 2>&1 &
    pulse_pid=$!
    export PULSE_SERVER="unix:$work/native"
    local waited
    for waited in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the PulseAudio server did not start:" >&2
    cat "$work/pulse.out" >&2
    return 1
}

start_sink_recorder() {
    local file="$1" waited
    "${as_user_prefix[@]}" "${SINK_RECORDER[@]}" >"$file" 2>/dev/null &
    recorder_pid=$!
    for waited in $(seq 100); do
        [ -s "$file" ] && return 0
        sleep 0.05
    done
    echo "the recorder got no samples" >&2
    return 1
}

stop_pulse_sink() {
    local pid
    for pid in "$recorder_pid" "$pulse_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    recorder_pid=""
    pulse_pid=""
}
