#!/usr/bin/env bash
# The real program in a real X window (Xvfb), driven with xdotool as a person would: the window
# maps at its place and size, the list's hint comes and goes in time, Start and Stop run the
# metronome and the readout then shows the measured tempo, and Exit ends the program.
# Usage: window_e2e.sh <tambrix executable> <read_readout helper> <popup_times helper>
# Exit code 77 (skipped) only when no virtual display can be started.
set -euo pipefail

binary="$1"
read_readout="$2"
popup_times="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"

require_tools xdotool convert import

open_work_folder

start_xvfb_or_skip

# The program runs from a folder of its own, so its files stay there.
make_program_folder "$binary" "$work/program"
export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/out.log" || true
    exit 1
}

launch_program "$work/program/tambrix" "$work/out.log" || fail "$launch_error"
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
grep -q "Position: 193,110" <<<"$geometry" || fail "window not at 193,110"
grep -q "Geometry: 444x278" <<<"$geometry" || fail "window not 444x278"

# Dark pixels in the readout's area (room for "120.0" and more).
readout_ink() {
    import -window "$window" -crop "60x16+$READOUT_X+$READOUT_Y" +repage "$work/readout.png" 2>/dev/null
    convert "$work/readout.png" -colorspace Gray -threshold 50% -negate -format '%[fx:mean*w*h]' info:
}

# The list's hint: it shows once the pointer has rested over the list for 500 ms, stays 2500 ms,
# and goes as soon as the pointer leaves the list; no other control has one. popup_times times
# the hint's window from the X events.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
"$popup_times" 9 >"$work/popups.log" &
watcher=$!
for _ in $(seq 50); do grep -q ready "$work/popups.log" && break; sleep 0.1; done
xdotool mousemove --window "$window" "$LIST_X" "$LIST_Y"
rested=$(now_ms)
sleep 3.5
xdotool mousemove --window "$window" 300 30 # off the list, over no control
sleep 0.3
xdotool mousemove --window "$window" "$LIST_X" "$LIST_Y"
sleep 1.2
xdotool mousemove --window "$window" "$EXIT_X" "$EXIT_Y"
left=$(now_ms)
sleep 1.5
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
mapfile -t maps < <(awk '$1 == "map" { print $2 }' "$work/popups.log")
mapfile -t unmaps < <(awk '$1 == "unmap" { print $2 }' "$work/popups.log")
[ "${#maps[@]}" -ge 1 ] || fail "no hint appeared over the list"
[ "${#maps[@]}" -eq 2 ] && [ "${#unmaps[@]}" -eq 2 ] ||
    fail "the hint appeared ${#maps[@]} and went ${#unmaps[@]} times, not twice each: $(tr '\n' ' ' <"$work/popups.log")"
delay=$((maps[0] - rested))
stayed=$((unmaps[0] - maps[0]))
gone=$((unmaps[1] - left))
echo "hint: shown ${delay} ms after the pointer came to rest, stayed ${stayed} ms, went ${gone} ms after the pointer left"
[ "$delay" -ge 400 ] && [ "$delay" -le 1200 ] || fail "the hint came after $delay ms, not 500"
[ "$stayed" -ge 2300 ] && [ "$stayed" -le 2700 ] || fail "the hint stayed $stayed ms, not 2500"
[ "$gone" -ge 0 ] && [ "$gone" -le 600 ] || fail "the hint went $gone ms after the pointer left the list"

before=$(readout_ink)
[ "${before%.*}" -eq 0 ] || fail "the readout is not empty before a run ($before dark pixels)"

# 120 per minute: three steps of the spinner's upper arrow from the start-up tempo 90.
for _ in 1 2 3; do
    click_at "$SPIN_UP_X" "$SPIN_UP_Y"
    sleep 0.1
done
click_at "$START_X" "$START_Y"
sleep 1.3
click_at "$STOP_X" "$STOP_Y"
sleep 1.2

after=$(readout_ink)
[ "${after%.*}" -gt 20 ] || fail "the readout shows nothing after Stop"

# Which tempo does it show? Read off the screen by matching rendered captions.
import -window "$window" "$work/window.png" 2>/dev/null
shown=$("$read_readout" "$work/window.png" "$READOUT_X" "$READOUT_Y" 2>/dev/null) ||
    fail "the readout shows no tempo"
# A run keeps 120 per minute or, with the lateness a loaded machine adds to its three beats, a
# little less; the start-up tempo (90) or a readout of another run is far below.
awk -v t="$shown" 'BEGIN { exit !(t >= 110.0 && t <= 120.0) }' ||
    fail "the readout shows $shown, not the tempo of a run at 120 per minute"
echo "readout: $shown"

click_at "$EXIT_X" "$EXIT_Y"
wait_for_end 5 || fail "the program did not end after Exit"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
