// The beats in a recording of the output: raw float32 mono samples (parec on a null sink's
// monitor) and the onsets found in them. Header only, for the harness's onset counter and the
// benchmarks that analyse a recording.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tambrix::harness {

// The whole samples in the file (a recording still being written may end in part of one); empty
// when it cannot be read.
inline std::vector<float> ReadRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

// The first sample at or above `threshold` after at least `quietSamples` below `quiet` (samples in
// between, as on a rising edge, do not count either way), refined
// to a fraction of a sample by linear interpolation with the sample before it.
inline std::vector<double> FindOnsets(const std::vector<float>& x, int quietSamples,
                                      float threshold = 0.1f, float quiet = 0.02f) {
    std::vector<double> onsets;
    int silent = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const float a = std::abs(x[i]);
        if (a >= threshold && silent >= quietSamples) {
            const float b = std::abs(x[i - 1]);
            onsets.push_back(double(i) - double(a - threshold) / double(std::max(a - b, 1e-9f)));
            silent = 0;
        }
        // A sound that rises over a few samples passes between `quiet` and `threshold` on its
        // way up: that neither adds to the silence nor ends it.
        if (a < quiet)
            ++silent;
        else if (a >= threshold)
            silent = 0;
    }
    return onsets;
}

// A beat is at least 50 ms of near silence apart from the one before: the shortest period the
// tempo field offers is 150 ms.
inline std::vector<double> FindBeats(const std::vector<float>& x, int rate) {
    return FindOnsets(x, rate / 20);
}

} // namespace tambrix::harness
