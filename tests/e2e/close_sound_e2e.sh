#!/usr/bin/env bash
# What a user hears when the program is closed during a run: the real program under Xvfb, its
# sound going to a private PulseAudio null sink whose monitor is recorded. At 30 per minute (wide
# margins for a loaded machine) with a WAV file as the beat, a close early in an interval (the Exit button, handled in the coarse wait)
# lets one more beat sound, a close late in it (SIGTERM during the poll) two more; the recording
# must hold every one of them, the last included, and the program must end soon after it. This
# level proves that the beats the beat loop counts are heard; beat_loop_test proves the count.
#
# Usage: close_sound_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" pulseaudio parec pactl
# The program and its sound server run as an ordinary account, as on a desktop.
use_ordinary_account "$work"
start_pulse_sink "$work" || fail "no PulseAudio server"
export SDL_AUDIODRIVER=pulseaudio XDG_RUNTIME_DIR="$work/run"

stream_open() { [ "$(program_streams)" -ge 1 ]; }

# A run at 30 per minute with Fablokk.wav, closed $2 ms after Start by $1 ("exit" or "term"): it
# must end with status 0 and leave Wav.dat, its $3 beats must all be heard, the last included, and
# it must end soon after its last beat.
run_and_close() {
    local how="$1" close_after="$2" beats="$3" started ended
    new_program_folder "$how" with-sounds
    write_settings 'Fablokk.wav\r\n30\r\n'
    start_sink_recorder "$folder/recording.raw" || fail "the sink cannot be recorded"
    launch_program
    # The device runs well before the first beat, two seconds after Start.
    wait_until 10 stream_open || fail "the program opened no sound device"
    click_at "$START_X" "$START_Y"
    started=$(now_ms)
    # Where in the interval the close comes is what this case is about.
    sleep "$(awk -v ms="$((started + close_after - $(now_ms)))" 'BEGIN { print (ms > 0 ? ms / 1000 : 0) }')"
    if [ "$how" = exit ]; then click_at "$EXIT_X" "$EXIT_Y"; else kill -TERM "$app_pid"; fi
    expect_clean_end
    ended=$(now_ms)
    expect_file 'Fablokk.wav\r\n30\r\n'
    wait_for_onsets "$folder/recording.raw" "$beats" 5 ||
        fail "$heard beats heard; expected $beats"
    stop_sink_recorder
    heard=$(count_onsets "$folder/recording.raw")
    [ "$heard" -eq "$beats" ] || fail "$heard beats heard; expected $beats"
    local ending=$((ended - started - beats * 2000))
    echo "ok [$case_name]: $heard beats heard; the program ended $ending ms after the last beat was due"
    # The last beat sounds on time, plays out (a fraction of a second) and the program ends.
    [ "$ending" -le 1500 ] || fail "the program ended $ending ms after its last beat"
}

# Beats at 2, 4, 6 s: the Exit click at 4.5 s falls in the third beat's coarse wait (4-5 s) and
# lets one more beat sound, SIGTERM at 5.5 s in its poll (5-6 s) two more.
case_exit_early_in_an_interval() { run_and_close exit 4500 3; }
case_sigterm_late_in_an_interval() { run_and_close term 5500 4; }

run_cases case_exit_early_in_an_interval case_sigterm_late_in_an_interval
