#pragma once

#include <cstdint>

namespace tambrix {

// The audio output's settings, declared once: the sound service, the device request and the
// mixer take their defaults from here (the figures behind them: docs/measurements.md).
//
// 48 kHz stereo float is what the server runs at, so nothing is resampled behind the program.
inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;
// The shortest buffer that a stall of the machine does not run dry.
inline constexpr int kOutputBufferFrames = 512;
// From a beat's counter reading to the start of its sound: room for an audio thread that was
// held up, so that no request comes after its frame was rendered.
inline constexpr double kOutputLatencySeconds = 0.040;

} // namespace tambrix
