#!/usr/bin/env bash
# The real program in a real X window (Xvfb), driven with xdotool as a person would: the window
# maps at its place and size, the list's hint comes and goes in time, Start and Stop run the
# metronome and the readout then shows the measured tempo, and Exit ends the program.
# Usage: window_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -euo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" convert import

# The program runs from a folder of its own, so its files stay there.
new_program_folder program
launch_program
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
grep -q "Position: 193,110" <<<"$geometry" || fail "window not at 193,110"
grep -q "Geometry: 444x278" <<<"$geometry" || fail "window not 444x278"

# The list's hint: it shows once the pointer has rested over the list for 500 ms, stays 2500 ms,
# and goes as soon as the pointer leaves the list; no other control has one. popup_times times
# the hint's window from the X events.
popups="$work/popups.log"
"$(harness_tool popup_times)" 30 >"$popups" &
watcher=$!
seen() { [ "$(grep -c "^$1 " "$popups")" -ge "$2" ]; }
wait_until 5 grep -q ready "$popups" || fail "the pop-up watcher did not start"
xdotool mousemove --window "$window" "$LIST_X" "$LIST_Y"
rested=$(now_ms)
wait_until 5 seen unmap 1 || fail "the hint did not come and go over the list"
# Off the list, over no control, and back: the hint comes again after a new rest.
# The pointer stays off the list for a moment, as a hand would: moved back at once, the leave and
# the return can reach the program as one event, and no new rest begins.
xdotool mousemove --window "$window" 300 30
observe_for 0.3
xdotool mousemove --window "$window" "$LIST_X" "$LIST_Y"
wait_until 5 seen map 2 || fail "the hint did not come again over the list"
xdotool mousemove --window "$window" "$EXIT_X" "$EXIT_Y"
left=$(now_ms)
wait_until 5 seen unmap 2 || fail "the hint stayed after the pointer left the list"
# Longer than a hint's delay over Exit: it has none.
observe_for 1.5
end_process "$watcher"
mapfile -t maps < <(awk '$1 == "map" { print $2 }' "$popups")
mapfile -t unmaps < <(awk '$1 == "unmap" { print $2 }' "$popups")
[ "${#maps[@]}" -eq 2 ] && [ "${#unmaps[@]}" -eq 2 ] ||
    fail "the hint appeared ${#maps[@]} and went ${#unmaps[@]} times, not twice each: $(tr '\n' ' ' <"$popups")"
delay=$((maps[0] - rested))
stayed=$((unmaps[0] - maps[0]))
gone=$((unmaps[1] - left))
echo "hint: shown ${delay} ms after the pointer came to rest, stayed ${stayed} ms, went ${gone} ms after the pointer left"
[ "$delay" -ge 400 ] && [ "$delay" -le 1200 ] || fail "the hint came after $delay ms, not 500"
[ "$stayed" -ge 2300 ] && [ "$stayed" -le 2700 ] || fail "the hint stayed $stayed ms, not 2500"
[ "$gone" -ge 0 ] && [ "$gone" -le 600 ] || fail "the hint went $gone ms after the pointer left the list"

colours=$(import -window "$window" -crop "60x16+$READOUT_X+$READOUT_Y" +repage ppm:- | convert - -format '%k' info:)
[ "$colours" -eq 1 ] || fail "the readout is not empty before a run ($colours colours)"

# 120 per minute: three steps of the spinner's upper arrow from the start-up tempo 90.
for _ in 1 2 3; do
    click_at "$SPIN_UP_X" "$SPIN_UP_Y"
done
start_run
stop_run
# A run keeps 120 per minute or, with the lateness a loaded machine adds to its beats, a little
# less; the start-up tempo (90) or a readout of another run is far below.
awk -v t="$shown" 'BEGIN { exit !(t >= 110.0 && t <= 120.0) }' ||
    fail "the readout shows $shown, not the tempo of a run at 120 per minute"
echo "readout: $shown"

click_at "$EXIT_X" "$EXIT_Y"
expect_clean_end
echo "PASS"
