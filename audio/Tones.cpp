/*
 * Synthesises each sound as mono samples at the device's rate, then repeats every sample once per
 * channel to give interleaved frames. AddTone grows the buffer as needed and adds to what it
 * holds, so tones may follow or overlap one another.
 */
#include "audio/Tones.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace tambrix {

namespace {

// A sine tone with a short raised-cosine attack and release, so that neither edge clicks.
void AddTone(std::vector<float>& mono, int rate, double startSeconds, double seconds, double hz,
             double level) {
    const auto first = std::size_t(startSeconds * rate);
    const auto count = std::size_t(seconds * rate);
    // The attack and release last 4 ms each: 192 samples at 48000 Hz.
    const double edge = 0.004 * rate;
    if (mono.size() < first + count)
        mono.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        double gain = level;
        // This is 0 at the last sample, so the gain falls to zero there just as it starts from
        // zero at i = 0.
        const double fromEnd = double(count - 1 - i);
        if (double(i) < edge)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / edge);
        else if (fromEnd < edge)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / edge);
        mono[first + i] += float(gain * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    }
}

MixerSound Spread(const std::vector<float>& mono, int channels) {
    MixerSound s{channels, {}};
    s.samples.reserve(mono.size() * std::size_t(channels));
    for (float v : mono)
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(v);
    return s;
}

} // namespace

MixerSound MakeBeep(int rate, int channels) {
    std::vector<float> mono;
    AddTone(mono, rate, 0.0, 0.120, 880.0, 0.35);
    return Spread(mono, channels);
}

MixerSound MakeFallback(int rate, int channels) {
    std::vector<float> mono;
    AddTone(mono, rate, 0.0, 0.070, 659.0, 0.3);
    // The first note ends at 70 ms, which leaves 5 ms of silence before this one; the whole sound
    // lasts 185 ms.
    AddTone(mono, rate, 0.075, 0.110, 440.0, 0.3);
    return Spread(mono, channels);
}

} // namespace tambrix
