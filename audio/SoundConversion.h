#pragma once

#include "audio/PcmSound.h"

#include <cstddef>

// Converting a decoded sound to the device's format: resampling with a Kaiser-windowed sinc, and
// mapping its channels to the device's.
namespace tambrix {

// The sound resampled (windowed sinc) and mapped to `rate` and `channels`, at most `maxFrames`
// frames long. Equal rates copy the samples unchanged.
PcmSound ConvertSound(const PcmSound& sound, int rate, int channels, std::size_t maxFrames);

// The longest part of a sound that is kept: beats that long are cut by the next one anyway.
inline constexpr double kMaxSoundSeconds = 60.0;

// The sound as a device of `rate` and `channels` plays it: converted, at most kMaxSoundSeconds.
PcmSound ToDeviceFormat(PcmSound sound, int rate, int channels);

} // namespace tambrix
