# What the end-to-end tests and the benchmarks share: the real program on a private X display,
# driven as a person would, its sound through a private PulseAudio null sink, and an ordinary
# account to run both as. Source this one file. Nothing here changes the machine (no account is
# made, nothing installed): that is scripts/bench-setup.sh, which only the benchmarks ask for.
#
# The basics (this file)
#   use_build EXE          the tambrix executable of a build: sets binary, build (its folder) and
#                          hangok (the build's sound folder); fails when it is not there. A .exe
#                          is the Windows build, run under Wine (wine.sh)
#   harness_tool NAME      prints the path of the helper harness_NAME built in build/harness (for
#                          the Windows build, in the Linux build beside it: tool_build)
#   built_tool PATH        prints tool_build/PATH (e.g. bench/bench_x), failing when it is missing
#   program_audio_driver   the SDL audio driver that reaches the harness's sound server from the
#                          program: pulseaudio, or under Wine wasapi (Wine takes it to PulseAudio)
#   require_tools T...     fails when one of the tools T is missing
#   open_work_folder       makes a temporary folder, work; on exit the program, the display and
#                          the sound server are ended (and extra_cleanup run, when a caller names
#                          one) and the folder is removed
#   begin_e2e EXE TOOL...  an end-to-end test's start: use_build EXE, require_tools xdotool TOOL...,
#                          open_work_folder, start_xvfb_or_skip, and the usual environment (the X
#                          platform, C.UTF-8, SDL's dummy audio driver), which the test may change
#   end_process PID        ends the process PID that the script started, and waits for it
#   fail MSG               says "FAIL: MSG" (with the case's name and the program's output) and
#                          ends the script, or the case under run_cases
#   run_cases F...         runs each case function F in a subshell of its own (case_name is F
#                          without "case_"), then says PASS or how many failed (exit 1)
#   wait_until S CMD...    runs CMD until it succeeds, every 0.1 s; returns 1 after S (whole)
#                          seconds
#   observe_for S          the window of a check that something does NOT happen: S seconds for it
#                          to show (a wait for something that must happen is wait_until)
#   now_ms                 the realtime clock in milliseconds
#
# The display (display.sh): start_xvfb, start_xvfb_or_skip, stop_xvfb
# The program (program.sh): new_program_folder, write_settings, launch_program, wait_for_end,
#   expect_clean_end, stop_program, expect_file
# The window (window.sh): the controls' places, find_client_area, in_window, click_at,
#   type_tempo, show_focus, start_run, stop_run, wait_for_readout, error_boxes,
#   wait_for_error_boxes, dismiss_error_box, the list's fixed names, RESTED_AFTER_SECONDS
# The sound (sound.sh): start_pulse_sink, start_pipewire_sink, start_sound_server,
#   sound_server_desc, start_sink_recorder, stop_sink_recorder, stop_pulse_sink, program_streams,
#   count_onsets, wait_for_onsets
# The account (account.sh): use_ordinary_account, as_user, hand_to_user, run_user_desc
# Wine (wine.sh): use_wine_build, windows_tool, window_report, control_text_at, error_box_texts,
#   set_read_only, program_path, end_session, program_pids, platform_desc, stop_wine

harness_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
binary=""
build=""
hangok=""
# The build whose Linux helpers (harness/, bench/) the scripts run: the program's own build, or for
# the Windows build the Linux build beside it.
tool_build=""
# "linux", or "wine" for the Windows build. What the program's folder holds besides the
# executable, and what starts it.
platform=linux
program_audio_driver=pulseaudio
declare -a program_libraries=() program_runner=()
work=""
case_name=""

use_build() {
    [ -n "${1:-}" ] && [ -x "$1" ] || fail "no tambrix executable at '${1:-}' (build it first)"
    binary="$(realpath "$1")"
    build="$(dirname "$binary")"
    hangok="$build/Hangok"
    tool_build="$build"
    [[ "$binary" != *.exe ]] || use_wine_build
}

harness_tool() {
    built_tool "harness/harness_$1"
}

# Called as $(built_tool ...), where fail's words would be taken for the path: they go to the
# terminal as well.
built_tool() {
    local tool="$tool_build/$1"
    if [ ! -x "$tool" ]; then
        local why="no helper at $tool (build the target $(basename "$1") of the Linux build)"
        echo "FAIL: $why" >&2
        fail "$why"
    fi
    echo "$tool"
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh)"
    done
}

open_work_folder() {
    work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix.XXXXXX")"
    trap 'stop_program; ${extra_cleanup:-true}; stop_wine; stop_pulse_sink; stop_xvfb; rm -rf "$work"' EXIT
}

begin_e2e() {
    use_build "$1"
    shift
    require_tools xdotool "$@"
    open_work_folder
    start_xvfb_or_skip
    export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy
}

end_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

fail() {
    echo "FAIL${case_name:+ [$case_name]}: $*"
    if [ -s "${program_log:-}" ]; then
        echo "--- program output:"
        cat "$program_log"
    fi
    stop_program
    exit 1
}

# A case ends its subshell on its first failure; whatever it started there ends with it.
run_cases() {
    local each ended failures=0
    for each in "$@"; do
        (
            case_name="${each#case_}"
            trap "end_case '$xvfb_pid' '$recorder_pid'" EXIT
            "$each"
        )
        ended=$?
        [ "$ended" -ne 77 ] || exit 77 # no display for the case: the script is skipped
        [ "$ended" -eq 0 ] || failures=$((failures + 1))
    done
    [ "$failures" -eq 0 ] || { echo "FAIL: $failures case(s) failed"; exit 1; }
    echo "PASS"
}

# Ends the program, and a display or a recorder that the case started (not the script's own,
# $1 and $2).
end_case() {
    stop_program
    [ "$xvfb_pid" = "$1" ] || stop_xvfb
    [ "$recorder_pid" = "$2" ] || stop_sink_recorder
}

wait_until() {
    local tenths=$(($1 * 10)) tried
    shift
    for ((tried = 0; tried < tenths; tried++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

observe_for() {
    sleep "$1"
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

source "$harness_dir/display.sh"
source "$harness_dir/account.sh"
source "$harness_dir/program.sh"
source "$harness_dir/window.sh"
source "$harness_dir/sound.sh"
source "$harness_dir/wine.sh"
