#!/usr/bin/env bash
# Close requests repeated while the real program cannot write Wav.dat: with the file read-only, a
# SIGTERM shows the error box "File access denied." and the window stays. SIGTERM, SIGINT and
# SIGHUP sent again while that box is showing add no second box; once it is closed, the next
# signal shows it again, and once the file may be written, the next signal saves and ends the
# program. The boxes are counted as the program's visible windows besides the main window. Run
# under the program's own Hungarian locale.
#
# Usage: repeated_close_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" xwininfo cmp od
export LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8

new_program_folder read-only
write_settings 'Fablokk.wav\r\n120\r\n'
chmod a-w "$folder/Wav.dat"
launch_program

kill -TERM "$app_pid"
wait_for_error_boxes 1 || fail "no error box after SIGTERM with a read-only Wav.dat"
box=$(error_boxes)
xwininfo -id "$box" | grep -qi 'Window id: .* "tambrix"' || fail "the box is not the program's error box: $(xwininfo -id "$box" | head -n 2)"
# Signals of one kind that are pending together are delivered once: the requests come apart, each
# while the box shows, and then as long again for a second box to show.
for signal in TERM INT HUP TERM; do
    observe_for 0.4
    kill "-$signal" "$app_pid"
done
observe_for 1
count=$(error_boxes | grep -c .)
[ "$count" -eq 1 ] || fail "5 close requests showed $count error boxes"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended although Wav.dat could not be written"

# OK closes the box; the window stays, and the next request runs the close query again.
dismiss_error_box "$box"
wait_for_error_boxes 0 || fail "the error box did not close on Enter"
xdotool search --onlyvisible --pid "$app_pid" --name '^Tambrix ' >/dev/null ||
    fail "the main window went away after the failed close"
kill -HUP "$app_pid"
wait_for_error_boxes 1 || fail "a request after the box was closed showed no box"
dismiss_error_box "$(error_boxes)"
wait_for_error_boxes 0 || fail "the second error box did not close on Enter"

chmod u+w "$folder/Wav.dat"
kill -TERM "$app_pid"
wait_for_end 10 || fail "SIGTERM did not end the program once Wav.dat could be written"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
expect_file 'Fablokk.wav\r\n120\r\n'
echo "ok: 5 close requests with a read-only Wav.dat showed 1 error box; the next one after it another; a writable file then ended the program"
echo "PASS"
