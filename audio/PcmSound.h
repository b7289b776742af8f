#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tambrix {

// Decoded sound: interleaved float samples in [-1, 1].
struct PcmSound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// A sample as a sound may hold it: within [-1, 1], and silence for what is not a number.
inline float CleanSample(float v) {
    if (!std::isfinite(v))
        return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace tambrix
