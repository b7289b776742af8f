#include "audio/SoundConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tambrix {

namespace {

// A Kaiser-windowed sinc low-pass, tabulated finely enough for linear interpolation.
class SincTable {
public:
    SincTable(double cutoff, int half)
        : cutoff_(cutoff), half_(half), table_(std::size_t(half) * kSteps + 2) {
        constexpr double beta = 8.0;
        const double norm = std::cyl_bessel_i(0.0, beta);
        for (std::size_t i = 0; i < table_.size(); ++i) {
            const double x = double(i) / kSteps;
            if (x >= half) {
                table_[i] = 0.0;
                continue;
            }
            const double arg = std::numbers::pi * cutoff * x;
            const double sinc = x == 0.0 ? cutoff : cutoff * std::sin(arg) / arg;
            const double r = x / half;
            table_[i] = sinc * std::cyl_bessel_i(0.0, beta * std::sqrt(1.0 - r * r)) / norm;
        }
    }
    double operator()(double x) const {
        const double pos = std::abs(x) * kSteps;
        const auto i = std::size_t(pos);
        if (i + 1 >= table_.size())
            return 0.0;
        const double f = pos - double(i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }
    int Half() const { return half_; }
    double Cutoff() const { return cutoff_; }

private:
    static constexpr int kSteps = 512;
    double cutoff_;
    int half_;
    std::vector<double> table_;
};

std::vector<float> Resample(const PcmSound& in, int rate, std::size_t maxFrames) {
    const std::size_t inFrames = in.Frames();
    const auto ch = std::size_t(in.channels);
    const double step = double(in.rate) / rate; // input frames per output frame
    std::size_t outFrames = std::size_t(std::ceil(double(inFrames) / step));
    outFrames = std::min(outFrames, maxFrames);
    std::vector<float> out(outFrames * ch);
    if (in.rate == rate) {
        std::copy_n(in.samples.begin(), out.size(), out.begin());
        return out;
    }
    constexpr int zeros = 16; // zero crossings of the sinc on each side
    const double cutoff = std::min(1.0, 1.0 / step);
    // Absurd rate ratios get a shorter filter rather than an unbounded one.
    const SincTable kernel(cutoff, std::min(256, int(std::ceil(zeros / cutoff))));
    const long half = kernel.Half();
    // The taps' weights once per output frame; each channel's sum then stays in a register.
    std::vector<double> weights(std::size_t(2 * half));
    for (std::size_t n = 0; n < outFrames; ++n) {
        const double t = double(n) * step;
        const long centre = long(std::floor(t));
        const long first = std::max(0L, centre - half + 1);
        const long last = std::min(long(inFrames) - 1, centre + half);
        const std::size_t taps = last >= first ? std::size_t(last - first + 1) : 0;
        for (std::size_t j = 0; j < taps; ++j)
            weights[j] = kernel(t - double(first + long(j)));
        for (std::size_t c = 0; c < ch; ++c) {
            double sum = 0.0;
            for (std::size_t j = 0; j < taps; ++j)
                sum += weights[j] * in.samples[(std::size_t(first) + j) * ch + c];
            out[n * ch + c] = CleanSample(float(sum));
        }
    }
    return out;
}

// The sound with `channels` channels at its own rate: a mono sound is spread to every channel,
// fewer channels take the first ones of the sound, one channel takes the average of all.
PcmSound MapChannels(const PcmSound& sound, int channels) {
    PcmSound out{sound.rate, channels, {}};
    const std::size_t frames = sound.Frames();
    out.samples.resize(frames * std::size_t(channels));
    const int inCh = sound.channels;
    for (std::size_t n = 0; n < frames; ++n) {
        const float* in = &sound.samples[n * std::size_t(inCh)];
        float* o = &out.samples[n * std::size_t(channels)];
        if (channels == 1) {
            float sum = 0.0f;
            for (int c = 0; c < inCh; ++c)
                sum += in[c];
            o[0] = sum / float(inCh);
        } else {
            for (int c = 0; c < channels; ++c)
                o[c] = in[inCh == 1 ? 0 : c % inCh];
        }
    }
    return out;
}

} // namespace

PcmSound ConvertSound(const PcmSound& sound, int rate, int channels, std::size_t maxFrames) {
    // Resampling costs in proportion to the channels it works on (a file of a few bytes can ask
    // for a minute of 255 channels): channels are taken away before it, added after it.
    if (channels < sound.channels) {
        const PcmSound mapped = MapChannels(sound, channels);
        return {rate, channels, Resample(mapped, rate, maxFrames)};
    }
    const PcmSound resampled{rate, sound.channels, Resample(sound, rate, maxFrames)};
    return channels == sound.channels ? resampled : MapChannels(resampled, channels);
}

PcmSound ToDeviceFormat(PcmSound sound, int rate, int channels) {
    const auto maxFrames = std::size_t(kMaxSoundSeconds * rate);
    if (sound.rate != rate)
        return ConvertSound(sound, rate, channels, maxFrames);
    // At the device's rate the samples are taken over as they are, without a copy; a longer
    // sound gives back the memory of what is cut off.
    if (sound.Frames() > maxFrames) {
        sound.samples.resize(maxFrames * std::size_t(sound.channels));
        sound.samples.shrink_to_fit();
    }
    return sound.channels == channels ? std::move(sound) : MapChannels(sound, channels);
}

} // namespace tambrix
