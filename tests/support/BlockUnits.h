#pragma once

#include "audio/FrameClockConstants.h"

namespace tambrix::test {

// The units of the tests that feed the frame clock's parts blocks directly: a counter in
// nanoseconds, 48 kHz output, and a block every kBlockSeconds.
inline constexpr double kFrequency = 1e9;
inline constexpr int kRate = 48000;
inline constexpr double kNominalPeriod = kFrequency / kRate;
inline constexpr double kMs = 1e6;
inline constexpr double kBlockFrames = kRate * clock::kBlockSeconds;

} // namespace tambrix::test
