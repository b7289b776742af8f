# The private X display (part of harness.sh).
#   start_xvfb         starts an Xvfb display and exports DISPLAY; returns 1 (with a message) when
#                      no virtual display can be started
#   start_xvfb_or_skip the same for a test: without a display the script ends as skipped (77)
#   stop_xvfb          ends it
# The screen is 1024 x 768, or xvfb_screen (WxH) when a script sets it: a display at 200 % has
# twice the pixels each way.

xvfb_pid=""
xvfb_screen=${xvfb_screen:-1024x768}

start_xvfb() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is not installed" >&2
        return 1
    fi
    # Xvfb picks a free display itself and writes its number once it takes clients: two scripts
    # starting displays at the same moment cannot end up on one display.
    local number_file
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    if wait_until 10 display_number_written "$number_file"; then
        export DISPLAY=":$(tr -dc '0-9' <"$number_file")"
        rm -f "$number_file"
        return 0
    fi
    rm -f "$number_file"
    stop_xvfb
    echo "Xvfb could not start a display" >&2
    return 1
}

# The display's number is in the file, or Xvfb has ended (then waiting is over too).
display_number_written() {
    [ -s "$1" ] || ! kill -0 "$xvfb_pid" 2>/dev/null
}

# The one case a test may be skipped for.
start_xvfb_or_skip() {
    start_xvfb && return 0
    echo "SKIP: no virtual X display could be started (Xvfb), so the window cannot be shown"
    exit 77
}

stop_xvfb() {
    end_process "$xvfb_pid"
    xvfb_pid=""
}
