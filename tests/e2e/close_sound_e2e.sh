#!/usr/bin/env bash
# What a user hears when the program is closed during a run: the real program under Xvfb, its
# sound going to a private PulseAudio null sink whose monitor is recorded. At 30 per minute (wide
# margins for a loaded machine) with a WAV file as the beat, a close early in an interval (the Exit button, handled in the coarse wait)
# lets one more beat sound, a close late in it (SIGTERM during the poll) two more; the recording
# must hold every one of them, the last included, and the program must end soon after it. This
# level proves that the beats the beat loop counts are heard; beat_loop_test proves the count.
#
# Usage: close_sound_e2e.sh <tambrix executable> <Hangok folder> <bench_recording_onsets>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail

binary="$1"
hangok="$2"
onsets="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=window_input.sh
source "$here/window_input.sh"
# shellcheck source=../../bench/pulse_sink.sh
source "$here/../../bench/pulse_sink.sh"
# shellcheck source=ordinary_user.sh
source "$here/ordinary_user.sh"

require_tools xdotool pulseaudio parec pactl

extra_cleanup=stop_pulse_sink
open_work_folder
# The program and its sound server run as an ordinary user, as on a desktop.
use_ordinary_user "$work" || { echo "FAIL: no ordinary user to run the program as"; exit 1; }
start_xvfb_or_skip
start_pulse_sink "$work" || { echo "FAIL: no PulseAudio server"; exit 1; }
start_sink_recorder "$work/recording.raw" || { echo "FAIL: the sink cannot be recorded"; exit 1; }
export SDL_AUDIODRIVER=pulseaudio LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
sleep_until() { sleep "$(awk -v t="$1" -v n="$(now_ms)" 'BEGIN { d = (t - n) / 1000; print (d > 0 ? d : 0) }')"; }

failures=0
endings=()
# A run at 30 per minute with Fablokk.wav, closed $2 ms after Start by $1 ("exit" or "term");
# it must end with status 0 and leave Wav.dat; the time from its last beat to its end goes to
# endings.
run_and_close() {
    local how="$1" close_after="$2" beats="$3" folder="$work/$1"
    make_program_folder "$binary" "$folder" "$hangok"
    printf 'Fablokk.wav\r\n30\r\n' >"$folder/Wav.dat"
    hand_to_user "$folder"
    launch_program "$folder/tambrix" "$folder/out.log" ||
        { echo "FAIL [$how]: $launch_error"; cat "$folder/out.log"; return 1; }
    sleep 2 # the device runs well before the first beat
    click_at "$START_X" "$START_Y"
    local started
    started=$(now_ms)
    sleep_until $((started + close_after))
    if [ "$how" = exit ]; then click_at "$EXIT_X" "$EXIT_Y"; else kill -TERM "$app_pid"; fi
    wait_for_end 10 || { echo "FAIL [$how]: the program did not end"; stop_program; return 1; }
    local ended
    ended=$(now_ms)
    [ "$status" -eq 0 ] ||
        { echo "FAIL [$how]: the program ended with status $status"; cat "$folder/out.log"; return 1; }
    endings+=("$how $((ended - started - beats * 2000))")
    sleep 4 # a silence that separates the runs in the recording
}

# Beats at 2, 4, 6 s: the Exit click at 4.5 s falls in the third beat's coarse wait (4-5 s),
# SIGTERM at 5.5 s in its poll (5-6 s).
run_and_close exit 4500 3 || failures=$((failures + 1))
run_and_close term 5500 4 || failures=$((failures + 1))
sleep 0.5
stop_pulse_sink

report=$("$onsets" "$work/recording.raw" --rate "$RECORD_RATE" --gap-ms 3000)
echo "$report"
heard=$(awk '/^run [0-9]+ at/ { sub(",", "", $7); printf "%s ", $7 }' <<<"$report")
for ending in "${endings[@]}"; do echo "ended ${ending#* } ms after the last beat was due [${ending%% *}]"; done
if [ "$heard" != "3 4 " ]; then
    echo "FAIL: beats heard per run: ${heard:-none}; expected 3 (Exit early in an interval) and 4 (SIGTERM late in it)"
    failures=$((failures + 1))
fi
for ending in "${endings[@]}"; do
    # The last beat sounds on time, plays out (a fraction of a second) and the program ends.
    [ "${ending#* }" -le 1500 ] || { echo "FAIL: the program ended ${ending#* } ms after its last beat [${ending%% *}]"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo "PASS"
