#include "platform/audio/WavFile.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrix {

namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

float Clean(float v) {
    if (!std::isfinite(v))
        return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

// SDL's loader gives U8, S16, S32 (24- and 32-bit PCM) or F32, little-endian.
bool ToFloat(SDL_AudioFormat format, const std::uint8_t* data, std::size_t bytes,
             std::vector<float>& out) {
    switch (format) {
    case AUDIO_U8:
        out.resize(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = (float(data[i]) - 128.0f) / 128.0f;
        return true;
    case AUDIO_S16LSB:
        out.resize(bytes / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto v = std::int16_t(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
            out[i] = float(v) / 32768.0f;
        }
        return true;
    case AUDIO_S32LSB:
        out.resize(bytes / 4);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = float(double(std::int32_t(Le32(data + 4 * i))) / 2147483648.0);
        return true;
    case AUDIO_F32LSB:
        out.resize(bytes / 4);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::uint32_t bits = Le32(data + 4 * i);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            out[i] = Clean(v);
        }
        return true;
    default:
        return false;
    }
}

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
            out[n * ch + c] = Clean(float(sum));
        }
    }
    return out;
}

constexpr int kMaxRate = 1536000;

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// SDL's loader allocates a chunk's declared size before it reads the chunk, so a few bytes that
// claim a data chunk of 2 GiB would cost that much memory. The first chunk that claims more than
// the file holds is cut to what is there (in a copy); nothing when every chunk fits.
std::optional<std::vector<std::uint8_t>> FitChunksToFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return std::nullopt;
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::size_t room = bytes.size() - offset - 8;
        const std::uint32_t declared = Le32(bytes.data() + offset + 4);
        if (declared > room) {
            std::vector<std::uint8_t> fitted(bytes.begin(), bytes.end());
            PutLe32(fitted.data() + offset + 4, std::uint32_t(room));
            return fitted;
        }
        offset += 8 + std::size_t(declared) + (declared & 1u);
    }
    return std::nullopt;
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

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path, std::size_t cap) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // O_NONBLOCK: should the path have become a FIFO or a device since the check, opening it
    // still returns at once; fstat on the open file then rejects it.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (st.st_size < 0 || std::uint64_t(st.st_size) > cap)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the file shrank, or cannot be read: decode what is there
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || bytes.size() > kMaxSoundFileBytes)
        return std::nullopt;
    // IMA ADPCM files with a fact chunk would otherwise be padded to whole blocks.
    SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
    const auto fitted = FitChunksToFile(bytes);
    if (fitted)
        bytes = *fitted;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (rw == nullptr)
        return std::nullopt;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr)
        return std::nullopt;
    PcmSound sound;
    sound.rate = spec.freq;
    sound.channels = spec.channels;
    const bool converted = ToFloat(spec.format, buffer, length, sound.samples);
    SDL_FreeWAV(buffer);
    if (!converted || sound.rate <= 0 || sound.rate > kMaxRate || sound.channels <= 0 ||
        sound.Frames() == 0)
        return std::nullopt;
    sound.samples.resize(sound.Frames() * std::size_t(sound.channels));
    return sound;
}

std::optional<PcmSound> DecodeWavImage(const std::uint8_t* image) {
    if (image == nullptr || std::memcmp(image, "RIFF", 4) != 0)
        return std::nullopt;
    const std::uint64_t length = std::uint64_t(Le32(image + 4)) + 8;
    if (length > kMaxSoundFileBytes)
        return std::nullopt;
    return DecodeWav({image, std::size_t(length)});
}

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

std::optional<PcmSound> DecodeForDevice(std::span<const std::uint8_t> bytes, int rate,
                                        int channels) {
    auto decoded = DecodeWav(bytes);
    if (!decoded)
        return std::nullopt;
    return ToDeviceFormat(std::move(*decoded), rate, channels);
}

} // namespace tambrix
