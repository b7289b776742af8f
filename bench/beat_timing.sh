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

work="$(mktemp -d /tmp/tambrix-bench.XXXXXX)"
mkdir -m 700 "$work/run"
pulse_pid=""
cleanup() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A server of our own: private runtime folder and socket, no idle exit, one null sink in the
# format the program asks for (48 kHz float stereo), so the server does not resample.
XDG_RUNTIME_DIR="$work/run" HOME="$work" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --system=no --disallow-module-loading=no \
  --log-target="file:$work/pulse.log" --log-level=debug \
  --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" \
  --load="module-null-sink sink_name=tambrix_bench rate=48000 format=float32le channels=2" \
  >"$work/pulse.out" 2>&1 &
pulse_pid=$!

export PULSE_SERVER="unix:$work/native"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "beat_timing: the PulseAudio server did not start:" >&2
  cat "$work/pulse.out" >&2
  exit 1
fi

# The recorder connects before the program opens its device (a null sink with no client
# sleeps in 2 s blocks); the program waits for the first recorded samples.
# parec ends on a broken pipe once the program is done: only the program's status counts.
set +o pipefail
parec -d tambrix_bench.monitor --raw --format=float32le --rate=48000 --channels=1 --latency-msec=5 2>/dev/null |
  "$build/bench/bench_beat_timing" --rate 48000 --pulse-log "$work/pulse.log" "$@"
exit "${PIPESTATUS[1]}"
