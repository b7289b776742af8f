# What the benchmarks share beyond harness/harness.sh (which this sources): the loads a desktop
# machine carries, a session bus, a process's CPU share, and the check for the machine set-up.
#
#   start_busy_load [N]          N processes (default 1) that keep a core busy each, at normal
#                                priority. One is "a busy machine" here: with both cores saturated
#                                the virtual machine's host holds any thread for up to 100 ms
#                                (docs/measurements.md), which says nothing about the program
#   start_build_load ROOT WORK   a -j2 build of a scratch copy of the project at ROOT, in WORK,
#                                started again whenever it ends, for as long as the load runs
#   start_session_bus            a session bus as the ordinary account (as_user), exported in
#                                DBUS_SESSION_BUS_ADDRESS: SDL speaks to RealtimeKit only where
#                                a session bus runs, as it does on every desktop
#   stop_load                    ends what the three above started
#   cpu_share PIDS S             the CPU share of the processes PIDS (comma-separated) together
#                                over the next S seconds, in % of one core
#   cpu_shares S PIDS...         the same for each set PIDS over one S seconds, one figure each
#   server_log_anchor            the program's counter reading (ns) at which the server log's
#                                times begin (PulseAudio's, with PULSE_LOG_TIME=1), and how far
#                                either way it may be off (ns); nothing when the log has no times
#   require_bench_setup WHAT     stops the benchmark, saying why, unless scripts/bench-setup.sh
#                                has set up WHAT (it says what it does)
#   record_gtick T F S           gtick (Debian's metronome) plays T per minute for S seconds
#                                through the running sound server, recorded into F/recording.raw;
#                                sets gtick_log_from[T] (the server log's size as it started) and
#                                gtick_loadavg[T]

source "$(dirname "${BASH_SOURCE[0]}")/../harness/harness.sh"

load_pids=()
session_bus_pid=""

start_busy_load() {
    local i
    for ((i = 0; i < ${1:-1}; i++)); do
        setsid bash -c 'while :; do :; done' &
        load_pids+=($!)
    done
}

start_build_load() {
    local root="$1" work="$2"
    mkdir -p "$work/src"
    # A copy of the sources, never the caller's build folder: the build starts cold every time.
    (cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$work/src")
    # In a session of its own, so that stop_load ends the compilers with it.
    setsid bash -c '
        while :; do
            rm -rf "$1/build"
            cmake -S "$1/src" -B "$1/build" -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1 || exit 1
            cmake --build "$1/build" -j2 >/dev/null 2>&1 || true
        done' build-load "$work" &
    load_pids+=($!)
}

start_session_bus() {
    local address
    address=$(as_user dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$address")
    session_bus_pid=$(sed -n 2p <<<"$address")
    export DBUS_SESSION_BUS_ADDRESS
}

stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do
        # Each load is a process group of its own (a busy loop, or the build's session).
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
    # Not a child of this script (the bus forks away): ended, not waited for.
    [ -z "$session_bus_pid" ] || kill "$session_bus_pid" 2>/dev/null || true
    session_bus_pid=""
}

# User and system ticks of the processes in the comma-separated list $1.
cpu_ticks() {
    local pid sum=0
    for pid in ${1//,/ }; do
        sum=$((sum + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
    done
    echo "$sum"
}

cpu_share() {
    cpu_shares "$2" "$1"
}

cpu_shares() {
    local seconds="$1" set i
    shift
    local -a from=()
    for set in "$@"; do from+=("$(cpu_ticks "$set")"); done
    sleep "$seconds"
    i=0
    for set in "$@"; do
        awk -v t="$(($(cpu_ticks "$set") - from[i]))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
            'BEGIN { printf "%.2f\n", 100 * t / hz / s }'
        i=$((i + 1))
    done | paste -sd' '
}

# gtick: its tempo and its output (PulseAudio) come from its run control file in HOME; its window
# comes up stopped with the Start button focused, so Space starts it.
record_gtick() {
    local tempo="$1" folder="$2" seconds="$3" gpid gwindow=""
    mkdir -p "$folder"
    printf 'SampleFilename = <default>\nSoundDevice = <pulseaudio>\nMinBPM = 10\nMaxBPM = 1000\nSpeed = %s\nVolume = 100\nMeter = 1\n' \
        "$tempo" >"$folder/.gtickrc"
    hand_to_user "$folder"
    start_sink_recorder "$folder/recording.raw" ${recorder_latency:-} || { echo "gtick's run cannot be recorded" >&2; return 1; }
    (cd "$folder" && HOME="$folder" exec "${as_user_prefix[@]}" gtick) >"$folder/gtick.log" 2>&1 &
    gpid=$!
    wait_until 10 eval 'gwindow=$(xdotool search --onlyvisible --pid "$gpid" 2>/dev/null | head -n 1); [ -n "$gwindow" ]' ||
        { echo "gtick's window did not appear" >&2; end_process "$gpid"; stop_sink_recorder; return 1; }
    gtick_log_from[$tempo]=$(stat -c %s "$pulse_log")
    # Xvfb runs no window manager: focus the window itself, then press Space.
    xdotool windowfocus --sync "$gwindow" key space 2>/dev/null || true
    sleep "$seconds"
    gtick_loadavg[$tempo]=$(cut -d' ' -f1 /proc/loadavg)
    end_process "$gpid"
    sleep 0.5 # its last beat reaches the recorder
    stop_sink_recorder
}

# A client connects (pactl) between two readings of the program's clock, and the server logs the
# connection at its own time; the log's times are in whole ms, hence the half ms more either way.
# Under Wine the program's counter is Wine's, which reads CLOCK_MONOTONIC_RAW.
server_log_anchor() {
    [ -n "${pulse_log:-}" ] && [ -f "$pulse_log" ] || return 0
    python3 - "$pulse_log" "$platform" <<'PY' || true
import os, re, subprocess, sys, time
log, platform = sys.argv[1], sys.argv[2]
clock = time.CLOCK_MONOTONIC_RAW if platform == "wine" else time.CLOCK_MONOTONIC
start = os.path.getsize(log)
before = time.clock_gettime_ns(clock)
subprocess.run(["pactl", "info"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
after = time.clock_gettime_ns(clock)
with open(log, "rb") as f:
    f.seek(start)
    text = f.read().decode("utf-8", "replace")
hit = re.search(r"\(\s*([0-9]+\.[0-9]+)\|[^\n]*client\.c: Created", text)
if hit:
    seconds = float(hit.group(1))
    print((before + after) // 2 - round(seconds * 1e9), (after - before) // 2 + 500000)
PY
}

require_bench_setup() {
    local missing
    missing=$(bash "$harness_dir/../scripts/bench-setup.sh" --check "$1") ||
        fail "this benchmark needs the machine set-up for $1, which is missing: $missing. Run 'bash scripts/bench-setup.sh' as root first (it says what it changes)."
}
