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

} // namespace tambrix::riff
