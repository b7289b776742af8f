#!/usr/bin/env bash
# What the program costs the processor: its CPU share, as % of one core, read from
# /proc/<pid>/stat, for the idle window (while its device is still open, and once it has rested
# after 30 s of nothing) and for runs at 120 and 400 per minute, side by side with
# a metronome from Debian's packages (gtick, installed here when missing) measured the same way.
# Both play through a private PulseAudio null sink as the ordinary user
# (tests/e2e/ordinary_user.sh) under Xvfb. Prints figures only.
#
#   bench/cpu_usage.sh <tambrix executable> [seconds per figure, default 20]
set -euo pipefail

binary="$(realpath "$1")"
seconds="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=pulse_sink.sh
source "$root/bench/pulse_sink.sh"
# shellcheck source=../tests/e2e/xvfb.sh
source "$root/tests/e2e/xvfb.sh"
# shellcheck source=../tests/e2e/window_input.sh
source "$root/tests/e2e/window_input.sh"
# shellcheck source=../tests/e2e/ordinary_user.sh
source "$root/tests/e2e/ordinary_user.sh"

if ! command -v gtick >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends gtick >/dev/null 2>&1 ||
        echo "cpu_usage: gtick could not be installed; it is left out" >&2
fi

extra_cleanup=stop_pulse_sink
open_work_folder
use_ordinary_user "$work"
start_xvfb || { echo "cpu_usage: no virtual display" >&2; exit 1; }
start_pulse_sink "$work"
export SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" HOME="$work"

# The CPU share of process $1 over the next $seconds, in % of one core.
cpu_share() {
    local pid="$1" from to
    from=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$seconds"
    to=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    awk -v t="$((to - from))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); as $(run_user_desc); $seconds s per figure"
printf '%-28s %10s %8s %8s %8s\n' "program" "idle, open" "idle" "120/min" "400/min"

declare -A share
for tempo in 120 400; do
    folder="$work/tambrix-$tempo"
    make_program_folder "$binary" "$folder"
    printf "${DEFAULT_NAME}\r\n%s\r\n" "$tempo" >"$folder/Wav.dat"
    hand_to_user "$folder"
    launch_program "$folder/tambrix" "$folder/out.log" || { echo "cpu_usage: $launch_error" >&2; exit 1; }
    sleep 2
    if [ "$tempo" -eq 120 ]; then
        share[open]=$(cpu_share "$app_pid")
        sleep $((RESTED_AFTER_SECONDS - 2 - seconds > 0 ? RESTED_AFTER_SECONDS - 2 - seconds : 0))
        share[idle]=$(cpu_share "$app_pid")
    fi
    click_at "$START_X" "$START_Y"
    sleep 1
    share[$tempo]=$(cpu_share "$app_pid")
    click_at "$STOP_X" "$STOP_Y"
    sleep 1
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 10 || stop_program
done
printf '%-28s %10s %8s %8s %8s\n' "tambrix" "${share[open]}" "${share[idle]}" "${share[120]}" "${share[400]}"

# gtick: its tempo and its output (PulseAudio) come from its run control file; its window comes
# up stopped with the Start button focused, so Space starts it.
if command -v gtick >/dev/null 2>&1; then
    declare -A gshare
    for tempo in 120 400; do
        printf 'SampleFilename = <default>\nSoundDevice = <pulseaudio>\nMinBPM = 10\nMaxBPM = 1000\nSpeed = %s\nVolume = 100\nMeter = 1\n' \
            "$tempo" >"$work/.gtickrc"
        hand_to_user "$work/.gtickrc"
        (cd "$work" && exec "${as_user_prefix[@]}" gtick) >"$work/gtick.log" 2>&1 &
        gpid=$!
        gwindow=""
        for _ in $(seq 100); do
            gwindow=$(xdotool search --onlyvisible --pid "$gpid" 2>/dev/null | head -n 1 || true)
            [ -n "$gwindow" ] && break
            sleep 0.1
        done
        sleep 2
        [ "$tempo" -ne 120 ] || gshare[idle]=$(cpu_share "$gpid")
        # Xvfb runs no window manager: focus the window itself, then press Space.
        xdotool windowfocus --sync "$gwindow" key space 2>/dev/null || true
        sleep 1
        playing=$(pactl list short sink-inputs 2>/dev/null | wc -l)
        gshare[$tempo]=$(cpu_share "$gpid")
        [ "$playing" -gt 0 ] || gshare[$tempo]="${gshare[$tempo]}?"
        kill "$gpid" 2>/dev/null || true
        wait "$gpid" 2>/dev/null || true
    done
    printf '%-28s %10s %8s %8s %8s\n' "gtick (Debian)" "-" "${gshare[idle]}" "${gshare[120]}" "${gshare[400]}"
    echo "(a figure with ? : gtick had no stream open, so it did not play)"
fi
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
