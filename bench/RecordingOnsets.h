// Onsets of the beats in a recording of the output, and the spread of the intervals between
// them. Header only, for the benchmarks that analyse a recording.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tambrix::bench {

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

// Splits onsets (in samples) into runs wherever two follow each other more than `gap` apart.
inline std::vector<std::vector<double>> SplitRuns(const std::vector<double>& onsets, double gap) {
    std::vector<std::vector<double>> runs;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        if (i == 0 || onsets[i] - onsets[i - 1] > gap)
            runs.emplace_back();
        runs.back().push_back(onsets[i]);
    }
    return runs;
}

} // namespace tambrix::bench
