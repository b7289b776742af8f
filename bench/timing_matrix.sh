#!/usr/bin/env bash
# The whole timing matrix of the real window (bench/window_beat_timing.sh), as root and as an
# ordinary account, at 120 and 400 per minute, and a compact table of it:
#   quiet, as root and as the ordinary account;
#   one busy process, and a -j2 build, as the ordinary account, each without and with
#   RealtimeKit.
# Every row runs RUNS times (default 3). Run it as root on an otherwise quiet machine; the rows with
# RealtimeKit need scripts/bench-setup.sh. Prints figures only.
#
#   bench/timing_matrix.sh <tambrix executable> [seconds per run, default 25] [runs, default 3]
#                          [--rows quiet-root,quiet-user,busy,busy-rtkit,build,build-rtkit]
#
# TIMING_MATRIX_KEEP=<folder> keeps every run's full report there.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"

use_build "$1"
shift
seconds=25
runs=3
rows="quiet-root,quiet-user,busy,busy-rtkit,build,build-rtkit"
numbers=()
while [ $# -gt 0 ]; do
    case "$1" in
    --rows) rows="$2"; shift ;;
    *) numbers+=("$1") ;;
    esac
    shift
done
[ "${#numbers[@]}" -lt 1 ] || seconds="${numbers[0]}"
[ "${#numbers[@]}" -lt 2 ] || runs="${numbers[1]}"
[[ ",$rows," != *-rtkit,* ]] || require_bench_setup rtkit
keep="${TIMING_MATRIX_KEEP:-$(mktemp -d)}"
mkdir -p "$keep"

options_of() {
    case "$1" in
    quiet-root) echo "--as-root" ;;
    quiet-user) echo "" ;;
    busy) echo "--busy" ;;
    busy-rtkit) echo "--busy --rtkit" ;;
    build) echo "--build-load" ;;
    build-rtkit) echo "--build-load --rtkit" ;;
    *) return 1 ;;
    esac
}

# One line per tempo from a report: p50 / p95 / worst |interval - mean| heard, tempo error, what
# the poll lost at p95 and worst, the sound path's p95, underruns, left-out beats, priorities.
summarise() {
    awk -v row="$1" -v run="$2" '
        /^--- readout/ { cpu = $(NF - 4) }
        / per minute: audio thread / {
            tempo = $1
            audio = $0; sub(/.*audio thread /, "", audio); sub(/;.*/, "", audio)
            poll = $0; sub(/.*; poll /, "", poll); sub(/;.*/, "", poll)
        }
        /underruns \(server log\)/ { under = $NF }
        /left out \(passed\)/ { left = $0; sub(/.*left out \(passed\) /, "", left); sub(/;.*/, "", left) }
        /^  recorded \|interval - mean\|: / { med = $6; p95 = $10; worst = $13 }
        /^  recorded tempo [0-9]/ { err = $8 }
        /what the poll lost/ { lp95 = $15; lworst = $18 }
        /what the sound path added to each interval/ { sp95 = $14 }
        /what the sound path added \(onsets/ {
            printf "%-12s %3s %4s %7s %7s %7s %8s %7s %7s %7s %5s %4s %5s  %s / %s\n", row, run, \
                tempo, med, p95, worst, err, lp95, lworst, sp95, under, left, cpu, audio, poll
        }' "$3"
}

printf '%-12s %3s %4s %7s %7s %7s %8s %7s %7s %7s %5s %4s %5s  %s\n' row run bpm "p50 ms" \
    "p95 ms" "worst" "tempo %" "poll95" "pollmax" "sound95" "under" "left" "cpu%" \
    "audio / poll-stretch priority"
for row in ${rows//,/ }; do
    options=$(options_of "$row") || { echo "timing_matrix: no row $row" >&2; exit 1; }
    for run in $(seq "$runs"); do
        report="$keep/$row-$run.txt"
        # shellcheck disable=SC2086
        bash "$here/window_beat_timing.sh" "$binary" "$seconds" $options >"$report" 2>&1 ||
            echo "timing_matrix: $row run $run failed (see $report)" >&2
        summarise "$row" "$run" "$report"
    done
done
echo "reports in $keep; load average now $(cut -d' ' -f1-3 /proc/loadavg)"
