#pragma once

#include <cstdint>
#include <span>

namespace tambrix {

// The click that the program carries inside itself: a complete RIFF WAVE image of 870 bytes
// (PCM, mono, unsigned 8-bit at 21739 samples per second). It is static data, readable for the
// program's whole life, so a beat after the close (the last beat of a run that the close ended)
// still plays it.
std::span<const std::uint8_t> EmbeddedClickImage();

} // namespace tambrix
