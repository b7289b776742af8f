// Fuzz target for the sound files a user drops into Hangok/: any bytes must go the whole way to
// the device's format (SDL's loader, our sample formats, the resampler) without a crash, and give
// either nothing (the fallback sound is played then) or a sound the mixer can play as it is:
// the device's channel count, whole frames, at most a minute, every sample finite and in [-1, 1].
// The input's last byte picks one of the device formats met in practice; the rest is the file.
#include "audio/SoundConversion.h"
#include "audio/WavFile.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "wav decode fuzz: %s\n", what);
        std::abort();
    }
}

struct DeviceFormat {
    int rate;
    int channels;
};
constexpr std::array<DeviceFormat, 5> kFormats{
    {{48000, 2}, {44100, 2}, {48000, 1}, {22050, 1}, {8000, 6}}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const DeviceFormat device = kFormats[data[size - 1] % kFormats.size()];
    const std::span<const std::uint8_t> file(data, size - 1);

    const auto decoded = tambrix::DecodeWav(file);
    const auto sound = tambrix::DecodeForDevice(file, device.rate, device.channels);
    Check(decoded.has_value() == sound.has_value(), "decoding differs between the two ways");
    if (!sound)
        return 0;
    Check(decoded->rate > 0 && decoded->channels > 0 && decoded->Frames() > 0,
          "a decoded sound without rate, channels or frames");
    Check(decoded->samples.size() == decoded->Frames() * std::size_t(decoded->channels),
          "decoded samples are no whole frames");
    Check(sound->rate == device.rate && sound->channels == device.channels,
          "not in the device's format");
    Check(sound->samples.size() == sound->Frames() * std::size_t(device.channels),
          "converted samples are no whole frames");
    Check(sound->Frames() <= std::size_t(tambrix::kMaxSoundSeconds * device.rate),
          "longer than the longest sound kept");
    for (const float v : sound->samples)
        Check(std::isfinite(v) && v >= -1.0f && v <= 1.0f, "a sample out of range");
    return 0;
}
