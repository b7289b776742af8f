# The sound (part of harness.sh): a private sound server with one null sink, whose monitor is
# recorded to hear what was played. With use_ordinary_account, the server and the recorder run as
# that account, as a desktop user's own sound server would.
#   start_pulse_sink W     starts a PulseAudio server (socket and runtime folder in the folder W),
#                          exports PULSE_SERVER, sets pulse_log (its log, at debug level)
#   start_pipewire_sink W  the same with PipeWire, its session manager and its PulseAudio
#                          interface (as Debian's desktop plays), under a private session bus;
#                          pulse_log is the PulseAudio interface's log, where it notes underruns
#   start_sound_server W   either of the two, as TAMBRIX_SOUND_SERVER says (pulseaudio, the
#                          default, or pipewire); sound_server names the one that runs
#   sound_server_desc      the server that runs and its version, for the reports
#   start_sink_recorder F [default-latency]
#                          records the sink's monitor (raw float32 mono, RECORD_RATE) into the file
#                          F and returns once samples arrive; at 5 ms latency, or with
#                          default-latency at the recorder's own, as a desktop's recorder or meter
#   stop_sink_recorder     stops the recorder
#   stop_pulse_sink        stops the recorder and the server (either kind)
#   program_streams        how many playback streams the server has (the program's, once open)
#   count_onsets F         prints how many beats the recording F holds
#   wait_for_onsets F N S  waits up to S seconds until the recording F holds N beats; returns 1
#                          when it does not, with heard set to what it holds
#
# The server runs with no idle exit and a sink in the format the program asks for (48 kHz float
# stereo), so the server does not resample. A null sink with no client sleeps in 2 s blocks: the
# recorder connects first, before the program under test opens its device.
# PULSE_REALTIME=no keeps the server from asking RealtimeKit for real-time priority.
# PipeWire's null sink (made through its PulseAudio interface) has the same name and format and is
# made the default, which both its PulseAudio interface and its own clients (SDL's pipewire
# driver) play to; PipeWire's graph runs at 48 kHz, so nothing is resampled there either.

pulse_pid=""
recorder_pid=""
pulse_log=""
sound_server=""
heard=0
declare -a pipewire_pids=()
pipewire_bus_pid=""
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
    sound_server=pulseaudio
    export PULSE_SERVER="unix:$work/native"
    wait_until 10 pactl info >/dev/null 2>&1 && return 0
    echo "the PulseAudio server did not start:" >&2
    cat "$work/pulse.out" >&2
    return 1
}

start_pipewire_sink() {
    local work="$1" address daemon
    mkdir -p -m 700 "$work/run"
    mkdir -p "$work/config"
    pulse_log="$work/pipewire-pulse.log"
    hand_to_user "$work"
    sound_server=pipewire
    # The session bus is the daemons' own (the session manager needs one); the program gets it
    # only where the caller exported one of its own.
    address=$(XDG_RUNTIME_DIR="$work/run" HOME="$work" "${as_user_prefix[@]}" dbus-daemon --session \
        --fork --print-address=1 --print-pid=1) || { echo "no session bus for PipeWire" >&2; return 1; }
    pipewire_bus_pid=$(sed -n 2p <<<"$address")
    # The PulseAudio interface logs each underrun at debug level; the rest stays at warnings.
    for daemon in pipewire wireplumber pipewire-pulse; do
        DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$address") XDG_RUNTIME_DIR="$work/run" HOME="$work" \
            XDG_CONFIG_HOME="$work/config" PIPEWIRE_DEBUG="W,mod.protocol-pulse:D" \
            "${as_user_prefix[@]}" "$daemon" >"$work/$daemon.log" 2>&1 &
        pipewire_pids+=($!)
        [ "$daemon" != pipewire ] || wait_until 5 test -S "$work/run/pipewire-0" || break
    done
    export PULSE_SERVER="unix:$work/run/pulse/native"
    if wait_until 10 pactl info >/dev/null 2>&1 &&
        pactl load-module module-null-sink "sink_name=$PULSE_SINK" "rate=$RECORD_RATE" \
            format=float32le channels=2 >/dev/null && pactl set-default-sink "$PULSE_SINK" &&
        wait_until 5 pipewire_default_is_ours; then
        return 0
    fi
    echo "PipeWire did not start with its null sink as the default:" >&2
    tail -n 20 "$work"/pipewire*.log "$work/wireplumber.log" >&2
    return 1
}

pipewire_default_is_ours() {
    [ "$(pactl get-default-sink 2>/dev/null)" = "$PULSE_SINK" ]
}

start_sound_server() {
    case "${TAMBRIX_SOUND_SERVER:-pulseaudio}" in
    pulseaudio) start_pulse_sink "$1" ;;
    pipewire) start_pipewire_sink "$1" ;;
    *) echo "TAMBRIX_SOUND_SERVER must be pulseaudio or pipewire, not '$TAMBRIX_SOUND_SERVER'" >&2; return 1 ;;
    esac
}

sound_server_desc() {
    case "${sound_server:-${TAMBRIX_SOUND_SERVER:-pulseaudio}}" in
    pipewire) echo "PipeWire $(pipewire --version 2>/dev/null | sed -n 's/.*libpipewire \([0-9.]*\).*/\1/p' | head -n 1)" ;;
    *) echo "PulseAudio $(pulseaudio --version 2>/dev/null | awk '{ print $2 }')" ;;
    esac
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
    local pid
    stop_sink_recorder
    end_process "$pulse_pid"
    pulse_pid=""
    # The PulseAudio interface first, the graph last: each lets go of the one after it.
    for ((pid = ${#pipewire_pids[@]} - 1; pid >= 0; pid--)); do end_process "${pipewire_pids[pid]}"; done
    pipewire_pids=()
    # Not a child of this script (the bus forks away): ended, not waited for.
    [ -z "$pipewire_bus_pid" ] || kill "$pipewire_bus_pid" 2>/dev/null || true
    pipewire_bus_pid=""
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
