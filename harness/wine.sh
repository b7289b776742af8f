# Wine (part of harness.sh): the Windows build, tambrix.exe, under Wine on the harness's display and
# sound server, driven by the same functions as the Linux program. use_build chooses it for a .exe.
#   use_wine_build         the Windows build's settings: platform=wine, the DLLs that go into each
#                          program folder, wine as the program's runner, the Linux build whose
#                          helpers run beside it (TAMBRIX_LINUX_BUILD, else build/ beside the
#                          Windows build's folder), Wine's environment (no debug output, no Mono or
#                          Gecko installer); waits until no other script uses the build's prefix
#   wine_prefix_ready      the Wine prefix exists: made once (wine_prefix.sh) and reused by every
#                          case and script after, in the build (wineprefix-e2e), or, for the
#                          ordinary account, in the work folder as that account (Wine runs only in
#                          a prefix of the user's own)
#   windows_tool NAME      prints the path of the helper harness_NAME.exe of the Windows build
#   run_windows_tool NAME ARG...  runs that helper under Wine beside the program
#   window_report          what the program's windows hold (harness/windows/controls_report.cpp):
#                          the main window, its controls with their places, states and texts, the
#                          list's entries, the other windows' texts
#   find_wine_client_area  (find_client_area under Wine) where the client area lies in the X window
#   control_text_at X Y    the text of the control whose top left corner is at client X, Y
#   error_box_texts        the texts that the program's other windows (its message boxes) show
#   set_read_only F on|off sets or clears the Windows read-only attribute of the file F
#   program_path P         the path P as the program names it (under Wine its Windows form)
#   end_session            a log-off as Windows makes it: every program of the prefix is asked
#                          whether the session may end (WM_QUERYENDSESSION) and told that it ends
#                          (WM_ENDSESSION); wineboot's status, 1 when a program refused
#   program_pids           the processes that do the program's work, comma-separated: the program,
#                          and under Wine the prefix's wineserver, which carries its messages and
#                          waits
#   set_display_dpi N      the display's scale for the programs started after it: the prefix's
#                          LogPixels (96 is 100 %, 144 is 150 %); the value it had before the
#                          first call is noted for restore_display_dpi
#   restore_display_dpi    puts the noted LogPixels back (or removes it, when there was none); a
#                          script that sets the scale names it as its extra_cleanup
#   platform_desc          "Wine <version>" or "Linux", for what the benchmarks print
#   stop_wine              ends the prefix's wineserver and every program in it (on exit)
#
# The prefix is the e2e tests' own, not the one the unit tests run in: a script ends with
# wineserver -k, which ends every program of its prefix, and a unit test may be running in the
# other at that moment. Scripts that share one prefix take turns (a lock held while they run), as
# one script's wineserver -k would end the other's program.

wine_prefix=""
wine_lock_fd=""

use_wine_build() {
    platform=wine
    require_tools wine wineboot wineserver winepath
    tool_build="$(realpath -m "${TAMBRIX_LINUX_BUILD:-$build/../build}")"
    shopt -s nullglob
    program_libraries=("$build"/*.dll)
    shopt -u nullglob
    program_runner=(wine)
    program_audio_driver=wasapi
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    exec {wine_lock_fd}>>"$build/wineprefix-e2e.lock"
    flock -w 900 "$wine_lock_fd" || fail "another script kept the Wine prefix for 15 minutes"
}

# Where the prefix is for whoever runs the program; the same answer in a case and after it.
wine_prefix_path() {
    if [ -n "$ordinary_account" ]; then echo "$work/wineprefix"; else echo "$build/wineprefix-e2e"; fi
}

wine_prefix_ready() {
    wine_prefix=$(wine_prefix_path)
    export WINEPREFIX="$wine_prefix"
    [ ! -f "$wine_prefix/system.reg" ] || return 0
    local started=$SECONDS home="$HOME"
    # The user's folders of the prefix follow HOME: the work folder, for an account without one.
    [ -z "$ordinary_account" ] || home="$work"
    HOME="$home" as_user sh "$harness_dir/wine_prefix.sh" >"$work/wineboot.log" 2>&1 </dev/null ||
        fail "wineboot could not make the prefix $wine_prefix: $(tail -n 5 "$work/wineboot.log")"
    echo "note: made the Wine prefix $wine_prefix in $((SECONDS - started)) s" >&2
}

windows_tool() {
    local tool="$build/harness/harness_$1.exe"
    [ -f "$tool" ] || fail "no helper at $tool (build the target harness_$1 of the Windows build)"
    echo "$tool"
}

run_windows_tool() {
    local tool
    tool=$(windows_tool "$1")
    shift
    wine_prefix_ready
    as_user wine "$tool" "$@"
}

# A Windows console program ends its lines with CR LF.
window_report() {
    run_windows_tool controls_report window "Tambrix " 2>/dev/null | tr -d '\r'
}

# The report gives the client area's origin on the screen; the X window's place is X's own.
find_wine_client_area() {
    local origin left top X Y WIDTH HEIGHT SCREEN WINDOW
    origin=$(window_report | awk '$1 == "client" { print $2, $3 }')
    [ -n "$origin" ] || fail "the report found no main window"
    read -r left top <<<"$origin"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    client_left=$((left - X))
    client_top=$((top - Y))
}

control_text_at() {
    local line kind class x y rest
    while IFS= read -r line; do
        read -r kind class x y rest <<<"$line"
        if [ "$kind" = control ] && [ "$x" = "$1" ] && [ "$y" = "$2" ]; then
            # After the place's size and the state: the text, spaces and all.
            cut -d' ' -f8- <<<"$line"
            return 0
        fi
    done < <(window_report)
    return 1
}

error_box_texts() {
    window_report | sed -n 's/^boxtext //p'
}

set_read_only() {
    run_windows_tool controls_report read-only "$(program_path "$1")" "$2" ||
        fail "could not set the read-only attribute of $1 $2"
}

program_path() {
    if [ "$platform" = wine ]; then
        wine_prefix_ready
        as_user winepath -w "$1" 2>/dev/null
    else
        echo "$1"
    fi
}

end_session() {
    wine_prefix_ready
    as_user wineboot --end-session >/dev/null 2>&1
}

program_pids() {
    local server
    server=$([ "$platform" != wine ] || wine_server_pid)
    echo "$app_pid${server:+,$server}"
}

# Wine's server for a prefix works in a folder named server-<device>-<inode of the prefix> (in
# hexadecimal), inside a temporary folder of the prefix's owner. Prints its process id, if it runs.
wine_server_pid() {
    local prefix server owner proc
    prefix=$(wine_prefix_path)
    [ -d "$prefix" ] || return 0
    owner=$(stat -c %u "$prefix")
    server=$(printf 'server-%x-%x' "0x$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")")
    for proc in /proc/[0-9]*; do
        [[ "$(cat "$proc/comm" 2>/dev/null)" == wineserver* ]] && [ "$(stat -c %u "$proc")" = "$owner" ] &&
            [ "$(basename "$(readlink "$proc/cwd" 2>/dev/null)")" = "$server" ] || continue
        echo "${proc#/proc/}"
        return
    done
}

wine_server_gone() {
    [ -z "$(wine_server_pid)" ]
}

platform_desc() {
    if [ "$platform" = wine ]; then
        echo "Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), not Windows"
    else
        echo "Linux"
    fi
}

stop_wine() {
    [ "$platform" = wine ] || return 0
    local prefix
    prefix=$(wine_prefix_path)
    [ -d "$prefix" ] || return 0
    WINEPREFIX="$prefix" as_user wineserver -k 2>/dev/null || true
    # The server takes a moment to go once its programs have ended.
    wait_until 10 wine_server_gone || echo "note: Wine's server for $prefix did not end" >&2
}

# The display's scale of a Wine prefix: user32 reads it as each program starts.
readonly wine_dpi_key='HKEY_CURRENT_USER\Control Panel\Desktop'
wine_dpi_before=""

set_display_dpi() {
    wine_prefix_ready
    if [ -z "$wine_dpi_before" ]; then
        local shown # reg prints a dword in hexadecimal, 0x60
        shown=$(as_user wine reg query "$wine_dpi_key" /v LogPixels 2>/dev/null | tr -d '\r' |
            awk '$1 == "LogPixels" { print $3 }' || true)
        wine_dpi_before=none
        [ -z "$shown" ] || wine_dpi_before=$((shown))
    fi
    as_user wine reg add "$wine_dpi_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fail "the prefix's LogPixels could not be set to $1"
}

restore_display_dpi() {
    [ -n "$wine_dpi_before" ] || return 0
    if [ "$wine_dpi_before" = none ]; then
        as_user wine reg delete "$wine_dpi_key" /v LogPixels /f >/dev/null 2>&1 || true
    else
        as_user wine reg add "$wine_dpi_key" /v LogPixels /t REG_DWORD /d "$wine_dpi_before" /f >/dev/null 2>&1 || true
    fi
    wine_dpi_before=""
}
