#!/usr/bin/env bash
# The machine set-up that some benchmarks ask for; the tests never need it. It changes the
# machine, so it runs only when asked, as root, and says what it does:
#   - installs the benchmarks' packages (scripts/install-deps.sh --bench): RealtimeKit (rtkit)
#     with the system bus (dbus) and polkit, and gtick, a metronome from Debian that
#     bench/cpu_usage.sh measures beside the program;
#   - makes the ordinary account tambrixbench (no login shell, default limits), which the
#     benchmarks and tests then run the program as instead of nobody;
#   - writes a polkit rule that grants that account RealtimeKit's real-time priority, as
#     RealtimeKit's own policy grants it to a user at an active desktop session (this machine has
#     no session manager);
#   - starts the system bus and the RealtimeKit daemon where they do not run (there is no init
#     system to start them).
#
#   bash scripts/bench-setup.sh               all of the above; again: only what is missing
#   bash scripts/bench-setup.sh --check WHAT  prints what is missing for WHAT (rtkit: the account,
#                                             the rule and a running daemon; peer: gtick) and
#                                             exits 1 when anything is; changes nothing
#   bash scripts/bench-setup.sh --start-rtkit the account, the rule and the daemons, without
#                                             installing anything (the tests that need RealtimeKit);
#                                             exits 1 when RealtimeKit then does not answer
#   bash scripts/bench-setup.sh --stop        ends the daemons it started (RealtimeKit ends with a
#                                             system bus it started)
#   bash scripts/bench-setup.sh --remove      that, and removes the rule and the account (the
#                                             packages stay)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/harness/account.sh"

readonly POLKIT_RULE=/etc/polkit-1/rules.d/50-tambrix-bench-rtkit.rules
readonly STARTED_FILE=/run/tambrix-bench-setup.pids

rtkit_daemon() {
    command -v rtkit-daemon || { [ -x /usr/libexec/rtkit-daemon ] && echo /usr/libexec/rtkit-daemon; }
}

system_bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId \
        >/dev/null 2>&1
}

# A daemon that has ended (or whose bus has) does not answer.
rtkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.RealtimeKit1 /org/freedesktop/RealtimeKit1 \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.RealtimeKit1 \
        string:MaxRealtimePriority >/dev/null 2>&1
}

missing_for() {
    local what=()
    case "$1" in
    rtkit)
        id "$BENCH_ACCOUNT" >/dev/null 2>&1 || what+=("the account $BENCH_ACCOUNT")
        [ -f "$POLKIT_RULE" ] || what+=("the polkit rule $POLKIT_RULE")
        rtkit_daemon >/dev/null || what+=("the package rtkit")
        rtkit_answers || what+=("a RealtimeKit daemon that answers on the system bus")
        ;;
    peer) command -v gtick >/dev/null 2>&1 || what+=("the package gtick") ;;
    *) echo "bench-setup: nothing is called $1 (rtkit, peer)" >&2; exit 2 ;;
    esac
    [ "${#what[@]}" -gt 0 ] || return 0
    local joined
    joined=$(printf '%s, ' "${what[@]}")
    echo "${joined%, }"
    return 1
}

stop_started() {
    [ -f "$STARTED_FILE" ] || return 0
    local pid
    while read -r pid; do
        kill "$pid" 2>/dev/null && echo "ended process $pid"
    done <"$STARTED_FILE"
    rm -f "$STARTED_FILE"
}

set_up() {
    echo "installing the benchmarks' packages (rtkit, dbus, polkitd, gtick) where missing"
    bash "$root/scripts/install-deps.sh" --bench
    start_rtkit
    missing_for rtkit >/dev/null && missing_for peer >/dev/null && echo "the set-up is complete"
}

# The account, the rule, the system bus and the daemon, from the packages installed already.
start_rtkit() {
    if ! id "$BENCH_ACCOUNT" >/dev/null 2>&1; then
        echo "making the account $BENCH_ACCOUNT"
        useradd --create-home --shell /usr/sbin/nologin "$BENCH_ACCOUNT"
    fi
    echo "writing $POLKIT_RULE"
    mkdir -p "$(dirname "$POLKIT_RULE")"
    cat >"$POLKIT_RULE" <<RULE
// Written by Tambrix's scripts/bench-setup.sh: its benchmark account stands for a user at an
// active desktop session, whom RealtimeKit's own policy grants real-time priority.
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0 && subject.user == "$BENCH_ACCOUNT")
        return polkit.Result.YES;
});
RULE
    if ! system_bus_answers; then
        echo "starting the system bus"
        mkdir -p /run/dbus
        # Left by a bus that ended (a socket can outlive its bus); a new one refuses to start
        # beside them.
        rm -f /run/dbus/pid /run/dbus/system_bus_socket
        dbus-daemon --system --fork --print-pid=1 >>"$STARTED_FILE"
    fi
    # The system bus starts RealtimeKit itself when it is first asked, where it may.
    if rtkit_answers; then
        echo "RealtimeKit answers on the system bus"
    else
        echo "starting the RealtimeKit daemon"
        "$(rtkit_daemon)" --no-canary >/dev/null 2>&1 &
        echo $! >>"$STARTED_FILE"
        disown
        local waited
        for waited in $(seq 50); do
            rtkit_answers && break
            sleep 0.1
        done
    fi
}

case "${1:-}" in
--check) missing_for "${2:-rtkit}" ;;
--stop) stop_started ;;
--start-rtkit)
    [ "$(id -u)" -eq 0 ] || { echo "bench-setup: run it as root: it changes the machine" >&2; exit 1; }
    rtkit_daemon >/dev/null || { echo "bench-setup: the package rtkit is not installed" >&2; exit 1; }
    start_rtkit
    missing_for rtkit
    ;;
--remove)
    stop_started
    rm -f "$POLKIT_RULE"
    ! id "$BENCH_ACCOUNT" >/dev/null 2>&1 || userdel --remove "$BENCH_ACCOUNT"
    echo "removed the rule and the account $BENCH_ACCOUNT"
    ;;
"")
    [ "$(id -u)" -eq 0 ] || { echo "bench-setup: run it as root: it changes the machine" >&2; exit 1; }
    set_up
    ;;
*) echo "usage: bench-setup.sh [--check rtkit|peer | --start-rtkit | --stop | --remove]" >&2; exit 2 ;;
esac
