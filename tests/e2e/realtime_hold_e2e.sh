#!/usr/bin/env bash
# The window's thread holding the real-time priority that RealtimeKit lends an ordinary account
# for a run, on the real program under Xvfb, as that account: the beat log shows the hold taken at
# Start and given back as the run ends; and nothing gets the program ended by the kernel's
# real-time limit meanwhile: a tempo of -60 (a poll with nothing to sleep through), a 2 GB WAV
# chosen in the list during a run (a sound file's decoding) and 3,000 Starts pressed during one
# run (each nested run would otherwise ask again). Run under the program's own Hungarian locale.
#
# Needs RealtimeKit on the system bus and the account its rule names (scripts/bench-setup.sh):
# as root the test starts what is missing (--start-rtkit) and ends what it started.
# Usage: realtime_hold_e2e.sh <tambrix executable>
# Exit code 77 (skipped) when no virtual display can be started, or when RealtimeKit does not
# answer and cannot be started (not root, or the package rtkit not installed).
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"
readonly SETUP="$harness_dir/../scripts/bench-setup.sh"

started_rtkit=0
stop_started_rtkit() {
    [ "$started_rtkit" -eq 0 ] || bash "$SETUP" --stop >/dev/null
}
if ! bash "$SETUP" --check rtkit >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: RealtimeKit does not answer, and only root may start it"; exit 77; }
    if ! bash "$SETUP" --start-rtkit >/dev/null 2>&1; then
        bash "$SETUP" --stop >/dev/null
        echo "SKIP: RealtimeKit cannot be started here: $(bash "$SETUP" --check rtkit)"
        exit 77
    fi
    started_rtkit=1
fi
extra_cleanup=stop_started_rtkit
begin_e2e "$1" cmp od truncate
export LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8
use_ordinary_account "$work"
[ "$(run_user_desc)" = "user $BENCH_ACCOUNT" ] || [ "$(id -u)" -ne 0 ] ||
    fail "the program would run as $(run_user_desc), which RealtimeKit's rule does not name"

# A program folder whose beat log the program writes as it ends.
new_logged_folder() {
    new_program_folder "$@"
    export TAMBRIX_BEAT_LOG="$folder/beats.log"
}

# The run's hold as the beat log tells it, one line each.
holds() {
    sed -n 's/^run-hold //p' "$folder/beats.log"
}

# The beat log after a clean end says the run held real time and gave it back because of $1.
expect_held_and_given_back() {
    [ -f "$folder/beats.log" ] || fail "no beat log was written"
    local told
    told=$(holds)
    [ "$(grep -c '^held real time ' <<<"$told")" -eq 1 ] ||
        fail "the beat log does not tell one hold of real time; it tells: ${told:-nothing}"
    grep -q "^given back: $1; now normal" <<<"$told" ||
        fail "the beat log does not tell the hold given back ($1); it tells: $told"
    [ "$(wc -l <<<"$told")" -eq 2 ] || fail "the beat log tells more than one hold: $told"
}

lives_through() {
    observe_for "$1"
    kill -0 "$app_pid" 2>/dev/null && return 0
    wait_for_end 1
    fail "the program died $2 (status $status)"
}

stop_and_exit() {
    click_at "$STOP_X" "$STOP_Y"
    lives_through 1 "after Stop"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
}

case_a_run_holds_real_time_and_gives_it_back() {
    new_logged_folder held
    write_settings "${DEFAULT_NAME}\r\n400\r\n"
    launch_program
    start_run
    lives_through 2 "during the run"
    stop_and_exit
    expect_held_and_given_back "the run ended"
    echo "ok [$case_name]: $(holds | tr '\n' ';')"
}

case_a_tempo_of_minus_60() {
    new_logged_folder negative
    write_settings "${DEFAULT_NAME}\r\n-60\r\n"
    launch_program
    start_run
    lives_through 2 "during a run at -60"
    stop_and_exit
    expect_file "${DEFAULT_NAME}\r\n-60\r\n"
    expect_held_and_given_back "a poll with nothing to sleep through"
    echo "ok [$case_name]: $(holds | tr '\n' ';')"
}

# The list then holds "Alapértelmezett", the big file and "PC hangszóró": the file is the second
# entry, where LIST_Y points. A sparse file of 2 GB behind a valid RIFF header of 16-bit PCM.
case_a_2_gb_wav_chosen_during_a_run() {
    new_logged_folder big-wav
    mkdir -p "$folder/Hangok"
    local wav="$folder/Hangok/Nagy.wav"
    local data=$((2 * 1024 * 1024 * 1024 - 44))
    le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
        $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
    # RIFF, size, WAVE, fmt  16, PCM, 1 channel, 48000 Hz, 96000 B/s, block 2, 16 bits, data, size.
    printf "RIFF$(le32 $((data + 36)))WAVEfmt \\x10\\0\\0\\0\\x01\\0\\x01\\0$(le32 48000)$(le32 96000)\\x02\\0\\x10\\0data$(le32 "$data")" >"$wav"
    truncate -s 2G "$wav"
    hand_to_user "$folder/Hangok"
    write_settings "${DEFAULT_NAME}\r\n400\r\n"
    launch_program
    start_run
    lives_through 1 "during the run"
    click_at "$LIST_X" "$LIST_Y"
    lives_through 2 "after the 2 GB file was chosen during the run"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "Nagy.wav\r\n400\r\n"
    expect_held_and_given_back "before unbounded work"
    echo "ok [$case_name]: $(holds | tr '\n' ';')"
}

case_3000_starts_during_a_run() {
    new_logged_folder starts
    write_settings "${DEFAULT_NAME}\r\n400\r\n"
    launch_program
    start_run
    # The pointer rests over the window so that it keeps the keyboard.
    xdotool mousemove --window "$window" 100 250 key --delay 1 --repeat 3000 alt+s
    lives_through 1 "after 3,000 Starts"
    click_at "$STOP_X" "$STOP_Y"
    wait_for_readout 60 || fail "the readout shows no tempo within 60 s of Stop"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_held_and_given_back "the run ended"
    echo "ok [$case_name]: $(holds | tr '\n' ';')"
}

# The audio thread's priority as the beat log tells it: what it got, last.
case_the_audio_thread_on_pipewire_is_lent_real_time() {
    command -v pipewire >/dev/null || { echo "ok [$case_name]: skipped, no PipeWire"; return 0; }
    new_logged_folder pipewire
    export TAMBRIX_SOUND_SERVER=pipewire XDG_RUNTIME_DIR="$folder/run"
    unset SDL_AUDIODRIVER
    trap "end_case '$xvfb_pid' '$recorder_pid'; stop_pulse_sink" EXIT
    start_sound_server "$folder" || fail "PipeWire did not start"
    write_settings "${DEFAULT_NAME}\r\n120\r\n"
    launch_program
    wait_until 10 eval '[ "$(program_streams)" -ge 1 ]' || fail "the program opened no sound device"
    lives_through 1 "with its device open"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    local priority
    priority=$(sed -n 's/^priority //p' "$folder/beats.log" | tail -n 1)
    [[ "$priority" == "real time "* ]] ||
        fail "the audio thread ran at ${priority:-an unlogged priority}, not at real time"
    echo "ok [$case_name]: the audio thread at $priority"
}

run_cases case_a_run_holds_real_time_and_gives_it_back case_a_tempo_of_minus_60 \
    case_a_2_gb_wav_chosen_during_a_run case_3000_starts_during_a_run \
    case_the_audio_thread_on_pipewire_is_lent_real_time
