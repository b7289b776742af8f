// Writes the embedded click: one damped knock as a complete RIFF WAVE image of 870 bytes
// (PCM, mono, unsigned 8-bit at 21739 samples per second, 825 samples and one pad byte).
//
//   make_click [output]      default output: click.wav in the current folder
//
// The knock is a sine whose pitch falls from 280 Hz towards 200 Hz while an exponential
// envelope decays; a cosine taper brings it to rest, and the last 40 samples are silence (128).
// tests/click_test.cpp checks the shape of the image that the program carries.

#include "resources/RiffBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 21739;
constexpr int kSamples = 825;
constexpr int kSilentTail = 40;

// Shape of the knock.
constexpr double kAmplitude = 81.0;
constexpr double kPhase = 0.67;       // radians: the first sample is 128 + 50
constexpr double kStartPitch = 280.0; // Hz
constexpr double kEndPitch = 200.0;   // Hz, a period of 5 ms
constexpr double kPitchFall = 0.004;  // s, time constant of the pitch fall
constexpr double kDecay = 0.014;      // s, time constant of the envelope
constexpr double kTaperStart = 0.025; // s
constexpr double kTaperEnd = 0.038;   // s

std::vector<std::uint8_t> Samples() {
    std::vector<std::uint8_t> samples(kSamples);
    double phase = kPhase;
    for (int n = 0; n < kSamples; ++n) {
        const double t = double(n) / kRate;
        if (n > 0) {
            const double middle = (n - 0.5) / kRate;
            const double pitch =
                kEndPitch + (kStartPitch - kEndPitch) * std::exp(-middle / kPitchFall);
            phase += 2.0 * std::numbers::pi * pitch / kRate;
        }
        double envelope = kAmplitude * std::exp(-t / kDecay);
        if (t > kTaperStart) {
            const double x = std::min(1.0, (t - kTaperStart) / (kTaperEnd - kTaperStart));
            const double c = std::cos(0.5 * std::numbers::pi * x);
            envelope *= c * c;
        }
        const long value = 128 + std::lround(envelope * std::sin(phase));
        samples[n] = static_cast<std::uint8_t>(std::clamp(value, 0L, 255L));
    }
    for (int n = kSamples - kSilentTail; n < kSamples; ++n)
        samples[n] = 128;
    return samples;
}

bool Check(bool condition, const char* what) {
    if (!condition)
        std::fprintf(stderr, "make_click: %s\n", what);
    return condition;
}

std::vector<std::uint8_t> Image(const std::vector<std::uint8_t>& samples) {
    // PCM, mono, unsigned 8-bit: one byte a frame.
    return tambrix::riff::WavImage({1, 1, kRate, 8}, samples);
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "click.wav";
    const auto samples = Samples();
    const auto image = Image(samples);
    if (!Check(image.size() == 870, "the image must be 870 bytes"))
        return 1;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_click: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
