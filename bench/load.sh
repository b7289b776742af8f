# Sourced by the timing benchmarks: the loads a desktop machine carries, and RealtimeKit.
#
#   start_busy_load              two processes that keep a core busy each, at normal priority
#   start_build_load ROOT WORK   a -j2 build of a scratch copy of the project at ROOT, in WORK,
#                                started again whenever it ends, for as long as the load runs
#   stop_load                    ends what the two above started
#   start_rtkit                  installs Debian's rtkit and dbus when missing and starts a system
#                                bus and the RealtimeKit daemon unless they run already; returns 1
#                                (with a message) when it cannot
#                                with a polkit rule that grants its requests to the benchmark's
#                                ordinary user, as its policy grants them to a user at an active
#                                desktop session (this machine has no session manager)
#   rtkit_running                whether the daemon runs
#   stop_rtkit                   ends the daemon when start_rtkit started it (its pid file);
#                                returns 1 when one runs that the benchmark did not start
#   start_session_bus            a session bus as the ordinary user (as_user), exported in
#                                DBUS_SESSION_BUS_ADDRESS: SDL speaks to RealtimeKit only where
#                                a session bus runs, as it does on every desktop

load_pids=()
readonly RTKIT_PID_FILE=/run/tambrix-bench-rtkit.pid
readonly RTKIT_POLKIT_RULE=/etc/polkit-1/rules.d/50-tambrix-bench-rtkit.rules
session_bus_pid=""

start_busy_load() {
    local i
    for i in 1 2; do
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
    if [ -n "$session_bus_pid" ]; then
        kill "$session_bus_pid" 2>/dev/null || true
        session_bus_pid=""
    fi
}

rtkit_running() {
    pgrep -x rtkit-daemon >/dev/null 2>&1
}

stop_rtkit() {
    rtkit_running || return 0
    [ -s "$RTKIT_PID_FILE" ] || return 1
    kill "$(cat "$RTKIT_PID_FILE")" 2>/dev/null || true
    rm -f "$RTKIT_PID_FILE" "$RTKIT_POLKIT_RULE"
    local waited
    for waited in $(seq 50); do
        rtkit_running || return 0
        sleep 0.1
    done
    return 1
}

start_rtkit() {
    if ! command -v rtkit-daemon >/dev/null 2>&1 && ! [ -x /usr/libexec/rtkit-daemon ]; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "rtkit is not installed, and only root can install it" >&2
            return 1
        fi
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends rtkit dbus \
            >/dev/null 2>&1 || { echo "could not install rtkit" >&2; return 1; }
    fi
    mkdir -p /etc/polkit-1/rules.d
    cat >"$RTKIT_POLKIT_RULE" <<RULE
// Written by Tambrix's timing benchmark: its ordinary user stands for a user at an active
// desktop session, whom RealtimeKit's own policy grants real-time priority.
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0 && subject.user == "${ORDINARY_USER:-tambrixbench}")
        return polkit.Result.YES;
});
RULE
    # A socket can outlive its bus (a bus that was ended leaves it): only a bus that answers counts.
    if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetId >/dev/null 2>&1; then
        mkdir -p /run/dbus
        # Left by a bus that ended; the bus refuses to start beside them.
        rm -f /run/dbus/pid /run/dbus/system_bus_socket
        dbus-daemon --system --fork || { echo "could not start the system bus" >&2; return 1; }
    fi
    if ! rtkit_running; then
        local daemon
        daemon="$(command -v rtkit-daemon || echo /usr/libexec/rtkit-daemon)"
        "$daemon" --no-canary >/dev/null 2>&1 &
        echo $! >"$RTKIT_PID_FILE"
        disown
        local waited
        for waited in $(seq 50); do
            rtkit_running && return 0
            sleep 0.1
        done
        echo "the RealtimeKit daemon did not start" >&2
        return 1
    fi
}
