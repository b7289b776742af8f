#!/usr/bin/env bash
# A key to its sound: the time from Alt+T (Test: one beat) to its click in the recording, on a
# window whose device is open (2 s after it opened) and on one whose device rested (30 s of
# nothing), each in a fresh program, as the ordinary account under Xvfb, through the harness's
# sound server (TAMBRIX_SOUND_SERVER, or --pipewire). The recorder takes the sink's monitor at
# 5 ms; the click's time is the moment its sample was recorded: the file's length at a known time
# less the samples after the click. Both figures carry the same recorder latency, so what matters
# is their difference. With TAMBRIX_BEAT_LOG-style logs kept (FIRST_SOUND_KEEP=<folder>), the
# beat log and the server's log say where the time went. Prints figures only.
#
#   bench/first_sound.sh <tambrix executable> [runs of each, default 3] [--pipewire]
#                        [--sdl-driver D]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/common.sh"

use_build "$1"
shift
runs=3
sdl_driver=""
while [ $# -gt 0 ]; do
    case "$1" in
    --pipewire) export TAMBRIX_SOUND_SERVER=pipewire ;;
    --sdl-driver) sdl_driver="$2"; shift ;;
    *) runs="$1" ;;
    esac
    shift
done
onset_tool=$(built_tool bench/bench_first_onset)
open_work_folder
use_ordinary_account "$work"
start_xvfb || fail "no virtual display"
# On PipeWire the program picks its driver itself unless told; elsewhere the harness's driver.
[ -n "$sdl_driver" ] || [ "${TAMBRIX_SOUND_SERVER:-}" = pipewire ] || sdl_driver="$program_audio_driver"
if [ -n "$sdl_driver" ]; then export SDL_AUDIODRIVER="$sdl_driver"; else unset SDL_AUDIODRIVER; fi
export QT_QPA_PLATFORM=xcb HOME="$work"

stream_open() { [ "$(program_streams)" -ge 1 ]; }
device_rested() { [ "$(program_streams)" -eq 0 ]; }
heard_click() { [ "$("$onset_tool" "$recording" | cut -d' ' -f1)" != -1.0 ]; }

# One Test on a fresh program, the device open or rested: sets delay, the key-to-sound time in ms.
key_to_sound() {
    local how="$1" run="$2" key_ns now_ns samples onset
    start_sound_server "$run" || fail "no sound server"
    recording="$run/recording.raw"
    start_sink_recorder "$recording" || fail "the sink cannot be recorded"
    new_program_folder "$(basename "$run")/program"
    TAMBRIX_BEAT_LOG="$(program_path "$run/beats.log")" XDG_RUNTIME_DIR="$run/run" launch_program
    wait_until 10 stream_open || fail "the program opened no sound device"
    if [ "$how" = rested ]; then
        wait_until $((RESTED_AFTER_SECONDS + 10)) device_rested || fail "the idle window's device did not rest"
    else
        sleep 2
    fi
    key_ns=$(date +%s%N)
    xdotool key --window "$window" --clearmodifiers alt+t
    wait_until 5 heard_click || fail "the Test was not heard"
    now_ns=$(date +%s%N)
    samples=$(($(stat -c %s "$recording") / 4))
    onset=$("$onset_tool" "$recording" | cut -d' ' -f1)
    delay=$(awk -v k="$key_ns" -v n="$now_ns" -v s="$samples" -v o="$onset" -v r="$RECORD_RATE" \
        'BEGIN { printf "%.1f", (n - k) / 1e6 - (s - o) * 1000 / r }')
    # The window may be gone before the key's release reaches it: the program ends at once.
    xdotool key --window "$window" --clearmodifiers alt+k 2>/dev/null || true
    wait_for_end 10 || stop_program
    [ -z "${FIRST_SOUND_KEEP:-}" ] || { mkdir -p "$FIRST_SOUND_KEEP"; cp "$run/beats.log" "$FIRST_SOUND_KEEP/beats_$(basename "$run").log"; cp "$pulse_log" "$FIRST_SOUND_KEEP/server_$(basename "$run").log"; }
    stop_pulse_sink
}

echo "on $(platform_desc), $(nproc) cores; as $(run_user_desc); server: $(sound_server_desc) (SDL driver ${sdl_driver:-chosen by the program}); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A figures
for ((i = 1; i <= runs; i++)); do
    for how in open rested; do
        key_to_sound "$how" "$work/$how-$i"
        figures[$how]+="$delay "
    done
done
for how in open rested; do
    echo "key to sound, device $how: ${figures[$how]}ms (load average $(cut -d' ' -f1 /proc/loadavg))"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
