#pragma once

#include "audio/PcmSound.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Reading sound files without ever blocking, and decoding WAV images.
namespace tambrix {

// The largest sound file that is read at all.
inline constexpr std::size_t kMaxSoundFileBytes = 64u << 20;

// The whole content of a regular file. Anything else (missing, a folder, a FIFO, a device, a
// file larger than `cap`) gives nothing. Opening never blocks.
std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path,
                                                       std::size_t cap = kMaxSoundFileBytes);

// Decodes a WAV file image (PCM 8/16/24/32-bit, float, ADPCM, A-law, mu-law) to float samples at
// the file's own rate and channel count. Nothing when it is not a playable WAV.
std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes);

// Decodes a complete RIFF image in memory; its length is taken from its RIFF header (at most
// kMaxSoundFileBytes). Nothing for a null image or one that is not a playable WAV.
std::optional<PcmSound> DecodeWavImage(const std::uint8_t* image);

// The whole way from a WAV file's bytes to the sound a device of `rate` and `channels` plays.
// Nothing when the bytes are no playable WAV (the caller then plays the fallback sound).
std::optional<PcmSound> DecodeForDevice(std::span<const std::uint8_t> bytes, int rate,
                                        int channels);

} // namespace tambrix
