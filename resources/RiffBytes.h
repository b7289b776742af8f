#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian writers for building RIFF WAVE images: the generators of the shipped sounds and
// the tests that make WAV files of every shape share them.
namespace tambrix::riff {

inline void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    PutLE(out, value, 2);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutLE(out, value, 4);
}
// A four-character chunk identifier such as "RIFF" or "fmt ".
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The fields of a plain WAV image's format chunk.
struct WavFormat {
    std::uint16_t format = 1; // 1 PCM, 3 float, 6 A-law, 7 mu-law
    std::uint16_t channels = 1;
    std::uint32_t rate = 48000; // frames per second
    std::uint16_t bits = 16;    // per sample
};

// A complete RIFF WAVE image: the 16-byte format chunk of `format`, then `data` as the data
// chunk, padded to an even length. Tests of malformed files override the sizes written for the
// format chunk (`fmtSize`) and the data chunk (`dataSize`); -1 writes the true ones.
inline std::vector<std::uint8_t> WavImage(const WavFormat& format,
                                          const std::vector<std::uint8_t>& data,
                                          std::int64_t fmtSize = -1, std::int64_t dataSize = -1) {
    const auto frameBytes = static_cast<std::uint16_t>(format.channels * ((format.bits + 7) / 8));
    const std::size_t pad = data.size() & 1;
    std::vector<std::uint8_t> out;
    out.reserve(44 + data.size() + pad);
    PutTag(out, "RIFF");
    Put32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size() + pad));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, fmtSize < 0 ? 16u : static_cast<std::uint32_t>(fmtSize));
    Put16(out, format.format);
    Put16(out, format.channels);
    Put32(out, format.rate);
    Put32(out, format.rate * frameBytes); // bytes per second
    Put16(out, frameBytes);               // block align
    Put16(out, format.bits);
    PutTag(out, "data");
    Put32(out, dataSize < 0 ? static_cast<std::uint32_t>(data.size())
                            : static_cast<std::uint32_t>(dataSize));
    out.insert(out.end(), data.begin(), data.end());
    if (pad)
        out.push_back(0);
    return out;
}

// A complete WAV image of 16-bit PCM samples (interleaved when `channels` > 1).
inline std::vector<std::uint8_t> Pcm16WavImage(std::uint32_t rate, std::uint16_t channels,
                                               const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> data;
    data.reserve(samples.size() * 2);
    for (const std::int16_t v : samples)
        Put16(data, static_cast<std::uint16_t>(v));
    return WavImage({1, channels, rate, 16}, data);
}

} // namespace tambrix::riff
