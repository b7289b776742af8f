# Sourced by the end-to-end scripts: starts a private Xvfb display and exports DISPLAY.
# start_xvfb returns 1 (with a message) when no virtual display can be started.

xvfb_pid=""

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}

start_xvfb() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is not installed" >&2
        return 1
    fi
    local display_number=$((200 + RANDOM % 300))
    local tries
    for tries in $(seq 20); do
        while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
            display_number=$((display_number + 1))
        done
        Xvfb ":${display_number}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        local waited
        for waited in $(seq 50); do
            if [ -e "/tmp/.X11-unix/X${display_number}" ]; then
                export DISPLAY=":${display_number}"
                return 0
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        stop_xvfb
        display_number=$((display_number + 1))
    done
    echo "Xvfb could not start a display" >&2
    return 1
}

# Prints the id of the visible top-level window whose name starts with "Tambrix", waiting for it.
find_main_window() {
    local id=""
    local waited
    for waited in $(seq 300); do
        id=$(xdotool search --onlyvisible --name '^Tambrix ' 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
