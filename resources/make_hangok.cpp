// Writes the beat sounds shipped in Hangok/: short, 16-bit PCM mono WAV files at 44.1 kHz,
// synthesised from damped resonances, filtered noise and square-wave clusters. The output is
// deterministic (fixed noise seed), so running it again reproduces the committed files.
//
//   make_hangok <folder>

#include "resources/RiffBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;

using Samples = std::vector<double>;

// The length is cut to whole samples: 0.2 s gives 8820.
Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * Rate), 0.0);
}

double Time(std::size_t i) {
    return static_cast<double>(i) / Rate;
}

// Deterministic white noise in [-1, 1].
class Noise {
public:
    double Next() {
        // An xorshift step. Zero would map to itself for ever, but each of the three lines can be
        // undone, so a nonzero state never becomes zero.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 2^32 - 1, so the result stays strictly between -1 and 1.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    // Each new Noise starts from this same seed, so a sound's noise does not depend on which
    // sounds were made before it.
    std::uint32_t state_ = 0x9E3779B9u;
};

// Second-order filter section (the usual audio-cookbook forms).
class Biquad {
public:
    // The gain is 1 at `freq` whatever `q` is; a larger `q` only narrows the band. `freq` must lie
    // below Rate / 2.
    static Biquad BandPass(double freq, double q) {
        const double w = 2 * Pi * freq / Rate, alpha = std::sin(w) / (2 * q);
        return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
    }
    static Biquad HighPass(double freq, double q) {
        const double w = 2 * Pi * freq / Rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    // Call it once per sample, in time order: the result depends on the last two inputs and
    // outputs, which the object keeps.
    double Process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    // Dividing by a0 here spares Process that division on each sample.
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A resonance struck at time 0: a sine of `freq` decaying with time constant `tau`.
void AddMode(Samples& out, double freq, double amplitude, double tau) {
    // Adds to what `out` already holds, so modes stack. The sine starts at zero and brings no jump
    // at the onset.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Time(i);
        out[i] += amplitude * std::exp(-t / tau) * std::sin(2 * Pi * freq * t);
    }
}

// A burst of filtered noise decaying with time constant `tau`.
void AddNoise(Samples& out, Noise& noise, Biquad filter, double amplitude, double tau) {
    // `filter` is a copy and starts with the caller's history, while `noise` is shared and moves
    // on by one value per sample.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += amplitude * std::exp(-Time(i) / tau) * filter.Process(noise.Next());
}

// High for the first half of each period: 587 Hz at 1 ms is 0.587 of a period, hence -1. `t` must
// not be negative, since fmod would then keep the sign.
double Square(double freq, double t) {
    return std::fmod(freq * t, 1.0) < 0.5 ? 1.0 : -1.0;
}

// Onset ramp of `attack` seconds, a fade to zero over the last 5 ms, peak at -1 dBFS.
void Finish(Samples& s, double attack) {
    // Cut to whole samples: 0.0002 s is 8.82, so 8. The first sample is multiplied by 0.
    const std::size_t rise = static_cast<std::size_t>(attack * Rate);
    for (std::size_t i = 0; i < rise && i < s.size(); ++i)
        s[i] *= static_cast<double>(i) / static_cast<double>(rise);
    // Integer arithmetic: 220 samples. The loop counts back from the end, so the very last sample
    // becomes exactly 0.
    const std::size_t fade = Rate * 5 / 1000;
    for (std::size_t i = 0; i < fade && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    // Measured after both ramps, because they may lower the loudest sample.
    double peak = 0;
    for (const double v : s)
        peak = std::max(peak, std::abs(v));
    // The peak becomes about 0.891, so amplitudes in the callers matter only relative to each
    // other. An all-zero sound keeps gain 0 instead of dividing by zero.
    const double gain = peak > 0 ? std::pow(10.0, -1.0 / 20.0) / peak : 0;
    for (double& v : s)
        v *= gain;
}

Samples WoodBlock() {
    Samples s = Silence(0.09);
    AddMode(s, 1180, 1.0, 0.016);
    AddMode(s, 2630, 0.35, 0.008);
    AddMode(s, 4010, 0.15, 0.004);
    Noise noise;
    AddNoise(s, noise, Biquad::BandPass(3000, 0.7), 0.8, 0.0008);
    Finish(s, 0.0002);
    return s;
}

Samples RimShot() {
    Samples s = Silence(0.14);
    AddMode(s, 185, 0.45, 0.035);
    AddMode(s, 335, 0.35, 0.025);
    AddMode(s, 1720, 0.40, 0.022);
    AddMode(s, 3150, 0.20, 0.010);
    Noise noise;
    AddNoise(s, noise, Biquad::BandPass(2800, 0.9), 2.2, 0.003);
    Finish(s, 0.0002);
    return s;
}

Samples ClosedHiHat() {
    Samples s = Silence(0.09);
    const double partials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Noise noise;
    // Both filters live outside the loop because their history must carry over from sample to
    // sample.
    Biquad band = Biquad::BandPass(10000, 0.9);
    Biquad high = Biquad::HighPass(7000, 0.707);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        double metal = 0;
        for (const double f : partials)
            metal += Square(f * 1.7, t);
        // Six squares of ±1 divided by 6 stay within ±1, so the noise weight of 0.6 is relative to
        // that.
        const double x = metal / 6 + 0.6 * noise.Next();
        s[i] = std::exp(-t / 0.016) * high.Process(band.Process(x));
    }
    Finish(s, 0.0004);
    return s;
}

Samples Cowbell() {
    Samples s = Silence(0.2);
    Biquad band = Biquad::BandPass(850, 2.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double x = 0.5 * (Square(587, t) + Square(845, t));
        // A quick strike over a longer ring: the parts sum to 1 at the start, and after 70 ms the
        // ring still gives 0.11 but the strike only about 0.002.
        const double envelope = 0.7 * std::exp(-t / 0.012) + 0.3 * std::exp(-t / 0.07);
        s[i] = envelope * band.Process(x);
    }
    Finish(s, 0.0003);
    return s;
}

bool WriteWav(const std::string& path, const Samples& samples) {
    std::vector<std::int16_t> quantised;
    quantised.reserve(samples.size());
    // The clamp keeps the rounded value within 16 bits; -1.0 becomes -32767, not -32768.
    for (const double v : samples)
        quantised.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    const std::vector<std::uint8_t> out = tambrix::riff::Pcm16WavImage(Rate, 1, quantised);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Flushing before the test brings out errors in buffered data; a failed open shows here too.
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        const char* name;
        Samples samples;
    } sounds[] = {
        {"Fablokk.wav", WoodBlock()},
        {"Perem.wav", RimShot()},
        {"Cintanyer.wav", ClosedHiHat()},
        {"Kolomp.wav", Cowbell()},
    };
    // All four sounds are already synthesised here. The first failed write ends the run, and files
    // written before it stay.
    for (const auto& sound : sounds) {
        if (!WriteWav(folder + sound.name, sound.samples)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), sound.name);
            return 1;
        }
    }
    return 0;
}
