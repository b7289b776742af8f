#pragma once

#include <cstdint>

namespace tambrix {

// The audio output's settings, declared once: the sound service, the device request and the
// mixer take their defaults from here. Measured through SDL 2.26 on a PulseAudio null sink on a
// shared 2-core machine (docs/frame-clock.md):
//
// 48 kHz stereo float is what the server runs at, so nothing is resampled behind the program.
inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;
// SDL's PulseAudio backend keeps only one SDL buffer: at 256 frames every stall of the machine
// longer than a few ms ran the stream dry; 512 frames with the server's 64 ms left none.
inline constexpr int kOutputBufferFrames = 512;
// From a beat's counter reading to the start of its sound: room for an audio thread that was
// held up, so that no request comes after its frame was rendered.
inline constexpr double kOutputLatencySeconds = 0.040;
// What the sound server holds behind the callback's buffers (PULSE_LATENCY_MSEC).
inline constexpr int kServerLatencyMs = 64;

} // namespace tambrix
