#!/usr/bin/env bash
# Measures beat timing through the real sound path: starts a private PulseAudio server with a
# null sink, connects the recorder (parec on the sink's monitor) first, then runs
# bench_beat_timing, which opens its device once the recording flows, runs the beat loop at 120
# and 400 per minute (sample-accurate placement, then next-buffer placement) and prints the
# figures from the recording.
#
#   bench/beat_timing.sh [build folder] [-- bench options, e.g. --seconds 30]
set -euo pipefail
cd "$(dirname "$0")/.."
build="build"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi

if [ ! -x "$build/bench/bench_beat_timing" ]; then
  cmake --build "$build" --target bench_beat_timing
fi

# shellcheck source=pulse_sink.sh
source bench/pulse_sink.sh

work="$(mktemp -d /tmp/tambrix-bench.XXXXXX)"
cleanup() {
  stop_pulse_sink
  rm -rf "$work"
}
trap cleanup EXIT

start_pulse_sink "$work" || { echo "beat_timing: no PulseAudio server" >&2; exit 1; }

# The recorder connects before the program opens its device; the program waits for the first
# recorded samples. The recorder ends on a broken pipe once the program is done: only the
# program's status counts.
set +o pipefail
"${SINK_RECORDER[@]}" 2>/dev/null | "$build/bench/bench_beat_timing" --rate "$RECORD_RATE" --pulse-log "$pulse_log" "$@"
exit "${PIPESTATUS[1]}"
