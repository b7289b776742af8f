#pragma once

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

// A complete WAV image of 16-bit PCM samples (interleaved when `channels` > 1).
inline std::vector<std::uint8_t> Pcm16WavImage(std::uint32_t rate, std::uint16_t channels,
                                               const std::vector<std::int16_t>& samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    const auto frameBytes = static_cast<std::uint16_t>(2 * channels);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16); // format chunk size
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);              // samples per second
    Put32(out, rate * frameBytes); // bytes per second
    Put16(out, frameBytes);        // block align
    Put16(out, 16);                // bits per sample
    PutTag(out, "data");
    Put32(out, dataSize);
    for (const std::int16_t v : samples)
        Put16(out, static_cast<std::uint16_t>(v));
    return out;
}

} // namespace tambrix::riff
