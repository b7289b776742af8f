# The program (part of harness.sh).
#   new_program_folder N [with-sounds]  a fresh program folder, folder=$work/N, holding a copy of
#                          the executable (and the DLLs of the Windows build) and, with
#                          "with-sounds", the build's Hangok/; handed to the ordinary account when
#                          there is one
#   launch_program         starts the program in $folder from / with its output in $folder/out.log
#                          (as the ordinary account, when use_ordinary_account chose one), sets
#                          app_pid and waits for its main window, whose id goes to window; fails
#                          when the window does not come; then finds where the window's client
#                          area lies (find_client_area) and shows the focus (show_focus), by which
#                          start_run sees a run begin. Variables set before the call reach the
#                          program.
#   wait_for_end S         waits up to S seconds for the program to end: status is its exit status;
#                          returns 1 while it still runs
#   expect_clean_end       fails unless the program ends within 10 s with status 0
#   stop_program           kills the program if it still runs
#   write_settings BYTES [ARG...]  writes $folder/Wav.dat, the bytes printf makes of BYTES and ARGs,
#                          as the program's own (a file it cannot write is one it must not replace)
#   expect_file BYTES      fails unless $folder/Wav.dat holds exactly the bytes printf makes of BYTES

folder=""
app_pid=""
window=""
program_log=""
status=0
launch_error=""

new_program_folder() {
    folder="$work/$1"
    mkdir -p "$folder"
    cp "$binary" "${program_libraries[@]}" "$folder/"
    [ "${2:-}" != with-sounds ] || cp -r "$hangok" "$folder/Hangok"
    hand_to_user "$folder"
}

# The program runs from / so that it finds its files by its own folder, never by the current one.
# A display that refused the program's connection (seen once under a loaded machine, with the same
# display serving every other launch) says nothing of the program: it is launched once more, and
# the log says so.
launch_program() {
    if ! launch_program_once; then
        grep -q "could not connect to display" "$folder/out.log" 2>/dev/null || fail "$launch_error"
        echo "note: the display refused the program's connection; launching it once more" >&2
        launch_program_once || fail "$launch_error"
    fi
    find_client_area
    show_focus
}

launch_program_once() {
    local started=$SECONDS
    program_log="$folder/out.log"
    [ "$platform" != wine ] || wine_prefix_ready
    (cd / && exec "${as_user_prefix[@]}" "${program_runner[@]}" "$folder/$(basename "$binary")") \
        >"$program_log" 2>&1 &
    app_pid=$!
    window=""
    wait_until 30 main_window_shown_or_ended || {
        launch_error="the main window did not appear within $((SECONDS - started)) s"
        return 1
    }
    [ -z "$window" ] || return 0
    wait "$app_pid" && status=0 || status=$?
    app_pid=""
    launch_error="the program ended with status $status before its window appeared"
    return 1
}

# Sets window once the program's main window is on the screen.
main_window_shown_or_ended() {
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tambrix ' 2>/dev/null | head -n 1)
    [ -n "$window" ] || ! kill -0 "$app_pid" 2>/dev/null
}

wait_for_end() {
    wait_until "$1" program_ended || return 1
    wait "$app_pid" && status=0 || status=$?
    app_pid=""
}

program_ended() {
    ! kill -0 "$app_pid" 2>/dev/null
}

expect_clean_end() {
    wait_for_end 10 || fail "the program did not end"
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

stop_program() {
    [ -n "$app_pid" ] || return 0
    kill -KILL "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# Exit while Wav.dat cannot be written: the error box shows and the program goes on.
exit_is_refused() {
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_error_boxes 1 || fail "no error box after Exit with a read-only Wav.dat"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended although Wav.dat could not be written"
}

# OK on the error box of that refused close: the box goes, the main window stays, and Wav.dat still
# holds $1 (a printf format).
dismiss_refused_close() {
    dismiss_error_box "$(error_boxes)"
    wait_for_error_boxes 0 || fail "the error box did not close on Enter"
    xdotool search --onlyvisible --pid "$app_pid" --name '^Tambrix ' >/dev/null ||
        fail "the main window went away after the failed close"
    cmp -s "$folder/Wav.dat" <(printf "$1") || fail "the failed close changed Wav.dat"
}

write_settings() {
    printf "$@" >"$folder/Wav.dat"
    hand_to_user "$folder/Wav.dat"
}

expect_file() {
    printf "$1" >"$work/expected.dat"
    [ -f "$folder/Wav.dat" ] || fail "no Wav.dat was written"
    cmp -s "$work/expected.dat" "$folder/Wav.dat" ||
        fail "Wav.dat holds$(od -An -tx1 "$folder/Wav.dat"), expected$(od -An -tx1 "$work/expected.dat")"
}
