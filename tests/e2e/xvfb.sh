# Sourced by the scripts that run the real program on a private Xvfb display (end-to-end tests,
# benchmarks, the screenshot).
#
#   start_xvfb / stop_xvfb         starts the display and exports DISPLAY; start_xvfb returns 1
#                                  (with a message) when no virtual display can be started
#   make_program_folder B F [H]    copies the executable B into the folder F as F/tambrix, and the
#                                  folder H, when it exists, as F/Hangok
#   launch_program E LOG           starts the executable E from / with its output into LOG (as the
#                                  ordinary user when ordinary_user.sh set one up), sets
#                                  app_pid and waits for its main window, whose id goes to window;
#                                  returns 1 with launch_error saying what happened instead
#   wait_for_end S                 waits up to S seconds for the program to end; sets status to
#                                  its exit status, or returns 1 while it still runs
#   stop_program                   kills the program if it still runs (for the clean-up)
#   require_tools T...            fails the script (exit 1) when one of the tools T is missing
#   open_work_folder               makes a temporary folder, work; on the script's exit the
#                                  program and the display are ended (and extra_cleanup run,
#                                  when a caller names one) and the folder is removed

declare -a as_user_prefix # set by ordinary_user.sh: the program runs as that user
xvfb_pid=""
app_pid=""
window=""
launch_error=""
status=0

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
    done
}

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
    # Xvfb picks a free display itself and writes its number once it takes clients: two scripts
    # starting displays at the same moment cannot end up on one display.
    local number_file waited
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for waited in $(seq 100); do
        if [ -s "$number_file" ]; then
            export DISPLAY=":$(tr -dc '0-9' <"$number_file")"
            rm -f "$number_file"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    stop_xvfb
    echo "Xvfb could not start a display" >&2
    return 1
}

# For a test script: a display, or the script ends as skipped (exit 77), the one case a test may
# be skipped for.
start_xvfb_or_skip() {
    start_xvfb && return 0
    echo "SKIP: no virtual X display could be started (Xvfb), so the window cannot be shown"
    exit 77
}

# Wav.dat in the program folder ($folder) must hold exactly the bytes printf makes of $1; else why says
# what it holds.
expect_file() {
    printf "$1" >"$folder/expected.dat"
    if [ ! -f "$folder/Wav.dat" ]; then
        why="no Wav.dat was written"
        return 1
    fi
    if ! cmp -s "$folder/expected.dat" "$folder/Wav.dat"; then
        why="Wav.dat holds$(od -An -tx1 "$folder/Wav.dat"), expected$(od -An -tx1 "$folder/expected.dat")"
        return 1
    fi
}

make_program_folder() {
    local binary="$1" folder="$2" hangok="${3:-}"
    mkdir -p "$folder"
    cp "$binary" "$folder/tambrix"
    if [ -n "$hangok" ] && [ -d "$hangok" ]; then
        cp -r "$hangok" "$folder/Hangok"
    fi
}

# The program runs from / so that it finds its files by its own folder, never by the current one.
# A display that refused the program's connection (seen once under a loaded machine, with the
# same display serving every other launch) says nothing of the program: it is launched once more,
# and the log says so.
launch_program() {
    launch_program_once "$@" && return 0
    grep -q "could not connect to display" "$2" 2>/dev/null || return 1
    echo "note: the display refused the program's connection; launching it once more" >&2
    sleep 0.5
    launch_program_once "$@"
}

launch_program_once() {
    local executable="$1" log="$2" waited started=$SECONDS
    (cd / && exec "${as_user_prefix[@]}" "$executable") >"$log" 2>&1 &
    app_pid=$!
    window=""
    launch_error=""
    for waited in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tambrix ' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && return 0
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        launch_error="the main window did not appear within $((SECONDS - started)) s"
    else
        wait "$app_pid" && status=0 || status=$?
        launch_error="the program ended with status $status before its window appeared"
        app_pid=""
    fi
    return 1
}

wait_for_end() {
    local tenths=$(($1 * 10)) waited
    for waited in $(seq "$tenths"); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        return 1
    fi
    wait "$app_pid" && status=0 || status=$?
    app_pid=""
    return 0
}

stop_program() {
    if [ -n "$app_pid" ]; then
        kill -KILL "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=""
    fi
}

open_work_folder() {
    work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix.XXXXXX")"
    trap 'stop_program; ${extra_cleanup:-true}; stop_xvfb; rm -rf "$work"' EXIT
}
