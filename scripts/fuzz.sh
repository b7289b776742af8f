#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz", folder build-fuzz/) and runs each for a
# bounded time: the Wav.dat reader, then the WAV path from a file's bytes to the device's format.
# Not part of the default test command.
#   scripts/fuzz.sh [seconds per target] [target...]   (default 300; both targets)
# New inputs go to build-fuzz/corpus/<target>/; a finding is saved in build-fuzz/findings/ and
# makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(settings_reader wav_decode)
jobs="${FUZZ_BUILD_JOBS:-2}"

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/%/_fuzz}"

findings=build-fuzz/findings
mkdir -p "$findings"

for target in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    seeds=(tests/fuzz/corpus/"$target")
    options=()
    case "$target" in
    settings_reader)
        # Inputs may hold two lines past the longest line read (3 x 4096 bytes each).
        options=(-dict=tests/fuzz/settings_reader.dict -max_len=40000 -timeout=10)
        ;;
    wav_decode)
        # The shipped sounds are seeds too; inputs may grow to the largest of them.
        seeds+=(resources/Hangok)
        cp -n resources/click.wav "$corpus/" 2>/dev/null || true
        # A file of a few bytes may ask for a minute of sound resampled from 1 Hz: half a second
        # here, many times that under the sanitizers.
        options=(-dict=tests/fuzz/wav_decode.dict -max_len=20000 -timeout=30)
        ;;
    *)
        echo "fuzz.sh: no target $target" >&2
        exit 2
        ;;
    esac
    echo "=== $target: $seconds s"
    "build-fuzz/tests/fuzz/${target}_fuzz" \
        -max_total_time="$seconds" \
        -print_final_stats=1 \
        "${options[@]}" \
        -artifact_prefix="$findings/${target}-" \
        "$corpus" "${seeds[@]}"
done
