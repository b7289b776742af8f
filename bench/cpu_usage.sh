#!/usr/bin/env bash
# What the program costs the processor: its CPU share, as % of one core, read from
# /proc/<pid>/stat, for the idle window (while its device is still open, and once it has rested
# after 30 s of nothing) and for runs at 120 and 400 per minute, side by side with gtick, a
# metronome from Debian's packages, measured the same way (scripts/bench-setup.sh installs it;
# without it that row is left out). Both play through a private sound server's null sink as the
# ordinary account under Xvfb: PulseAudio, or PipeWire with TAMBRIX_SOUND_SERVER=pipewire (where
# the program picks its SDL driver itself). Prints figures only.
#
# Given the Windows build's tambrix.exe, the program runs under Wine (its sound through Wine's
# PulseAudio driver) and its row is labelled as Wine's, with a second row that adds Wine's server,
# which carries the program's messages and waits; gtick's row is the Linux run's.
#
#   bench/cpu_usage.sh <tambrix executable> [seconds per figure, default 20]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/common.sh"

use_build "$1"
seconds="${2:-20}"
open_work_folder
use_ordinary_account "$work"
start_xvfb || fail "no virtual display"
start_sound_server "$work" || fail "no sound server"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" HOME="$work"
if [ "$sound_server" = pipewire ] && [ "$platform" = linux ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER="$program_audio_driver"; fi

# Idle is measured from this long after the window shows: the start-up's own work is over by then.
readonly SETTLE_SECONDS=2
stream_open() { [ "$(program_streams)" -ge 1 ]; }
device_rested() { [ "$(program_streams)" -eq 0 ]; }

echo "on $(platform_desc), $(nproc) cores; server: $(sound_server_desc); load average before: $(cut -d' ' -f1-3 /proc/loadavg); as $(run_user_desc); $seconds s per figure"
printf '%-28s %10s %8s %8s %8s\n' "program" "idle, open" "idle" "120/min" "400/min"

# Each figure for the program alone and with what does its work besides (program_pids).
declare -A share with_server
measure() {
    read -r share[$1] with_server[$1] < <(cpu_shares "$seconds" "$app_pid" "$(program_pids)")
}
for tempo in 120 400; do
    new_program_folder "tambrix-$tempo"
    write_settings "${DEFAULT_NAME}\r\n%s\r\n" "$tempo"
    launch_program
    wait_until 10 stream_open || fail "the program opened no sound device"
    if [ "$tempo" -eq 120 ]; then
        sleep "$SETTLE_SECONDS"
        measure open
        wait_until $((RESTED_AFTER_SECONDS + 10)) device_rested || fail "the idle window's device did not rest"
        measure idle
    fi
    start_run
    measure "$tempo"
    stop_run
    click_at "$EXIT_X" "$EXIT_Y"
    wait_for_end 10 || stop_program
done
if [ "$platform" = wine ]; then
    printf '%-28s %10s %8s %8s %8s\n' "tambrix.exe (Wine)" "${share[open]}" "${share[idle]}" "${share[120]}" "${share[400]}"
    printf '%-28s %10s %8s %8s %8s\n' "tambrix.exe + wineserver" "${with_server[open]}" "${with_server[idle]}" \
        "${with_server[120]}" "${with_server[400]}"
    echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
    exit 0
fi
printf '%-28s %10s %8s %8s %8s\n' "tambrix" "${share[open]}" "${share[idle]}" "${share[120]}" "${share[400]}"

# gtick: its tempo and its output (PulseAudio) come from its run control file; its window comes
# up stopped with the Start button focused, so Space starts it.
gtick_window() {
    gwindow=$(xdotool search --onlyvisible --pid "$gpid" 2>/dev/null | head -n 1)
    [ -n "$gwindow" ]
}
measure_gtick() {
    local tempo playing
    declare -A gshare
    for tempo in 120 400; do
        printf 'SampleFilename = <default>\nSoundDevice = <pulseaudio>\nMinBPM = 10\nMaxBPM = 1000\nSpeed = %s\nVolume = 100\nMeter = 1\n' \
            "$tempo" >"$work/.gtickrc"
        hand_to_user "$work/.gtickrc"
        (cd "$work" && exec "${as_user_prefix[@]}" gtick) >"$work/gtick.log" 2>&1 &
        gpid=$!
        wait_until 10 gtick_window || fail "gtick's window did not appear"
        if [ "$tempo" -eq 120 ]; then
            sleep "$SETTLE_SECONDS"
            gshare[idle]=$(cpu_share "$gpid" "$seconds")
        fi
        # Xvfb runs no window manager: focus the window itself, then press Space.
        xdotool windowfocus --sync "$gwindow" key space 2>/dev/null || true
        playing=""
        wait_until 10 stream_open || playing="?"
        gshare[$tempo]="$(cpu_share "$gpid" "$seconds")$playing"
        end_process "$gpid"
    done
    printf '%-28s %10s %8s %8s %8s\n' "gtick (Debian)" "-" "${gshare[idle]}" "${gshare[120]}" "${gshare[400]}"
    echo "(a figure with ? : gtick had no stream open, so it did not play)"
}
if command -v gtick >/dev/null 2>&1; then
    measure_gtick
else
    echo "gtick is not installed (bash scripts/bench-setup.sh installs it): its row is left out"
fi
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
