#!/usr/bin/env bash
# The poll's last stretch at each length, as the program runs at normal priority: the ordinary
# account, beside a private PulseAudio server that plays a stream (a stand-in for the program's,
# at its latency) into a null sink whose monitor is recorded, as in a run of the real window.
# The lengths are tried in turn, beat by beat, so that they share the machine's conditions.
#
#   bench/stretch_choice.sh <tambrix executable> [period ms, default 500]
#                           [beats per stretch, default 300] [stretch ms... default 0.5 1 1.5 3]
#                           [--busy]
# The executable names the Linux build whose bench_stretch_choice runs; the program itself does
# not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/common.sh"

use_build "$1"
shift
busy=0
numbers=()
for arg in "$@"; do
    case "$arg" in
    --busy) busy=1 ;;
    *) numbers+=("$arg") ;;
    esac
done
period="${numbers[0]:-500}"
beats="${numbers[1]:-300}"
stretches=("${numbers[@]:2}")
[ "${#stretches[@]}" -gt 0 ] || stretches=(0.5 1 1.5 3)
tool=$(built_tool bench/bench_stretch_choice)

extra_cleanup=stop_load
open_work_folder
use_ordinary_account "$work"
export PULSE_REALTIME=no
start_pulse_sink "$work" || fail "no PulseAudio server"
start_sink_recorder "$work/recording.raw" default-latency || fail "the sink cannot be recorded"
XDG_RUNTIME_DIR="$work/run" HOME="$work" "${as_user_prefix[@]}" pacat --latency-msec=11 --rate=48000 \
    --format=float32le --channels=2 -d "$PULSE_SINK" </dev/zero &
stream_pid=$!
[ "$busy" -eq 0 ] || start_busy_load
sleep 1
cp "$tool" "$work/bench_stretch_choice"
hand_to_user "$work"
echo "as $(run_user_desc); load: $([ "$busy" -eq 1 ] && echo "one busy process" || echo quiet); load average $(cut -d' ' -f1-3 /proc/loadavg)"
as_user "$work/bench_stretch_choice" "$period" "$beats" "${stretches[@]}"
end_process "$stream_pid"
