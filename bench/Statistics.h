#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

// The one statistics helper of the benchmarks: every median and percentile they print is taken
// here, by the same rule.
namespace tambrix::bench {

// The value at fraction `p` (0 to 1) of the sorted values, by nearest rank: 0.5 gives the median
// (the upper middle one of an even count), 1 the largest. 0 for no values.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(values.size() - 1, rank)];
}

inline double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}

struct Spread {
    double mean = 0, sd = 0, worst = 0, median = 0; // worst: the largest distance from the mean
};

inline Spread SpreadOf(const std::vector<double>& v) {
    Spread s;
    if (v.empty())
        return s;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double squares = 0;
    for (const double x : v) {
        squares += (x - s.mean) * (x - s.mean);
        s.worst = std::max(s.worst, std::abs(x - s.mean));
    }
    s.sd = std::sqrt(squares / double(v.size()));
    s.median = Median(v);
    return s;
}

// What is left of each ys[k] about the least-squares line through the points (xs[k], ys[k]).
inline std::vector<double> LineResiduals(const std::vector<double>& xs,
                                         const std::vector<double>& ys) {
    std::vector<double> residuals;
    if (xs.empty())
        return residuals;
    const double n = double(xs.size());
    const double mx = std::accumulate(xs.begin(), xs.end(), 0.0) / n;
    const double my = std::accumulate(ys.begin(), ys.end(), 0.0) / n;
    double sxy = 0, sxx = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        sxy += (xs[k] - mx) * (ys[k] - my);
        sxx += (xs[k] - mx) * (xs[k] - mx);
    }
    const double slope = sxx > 0 ? sxy / sxx : 0;
    for (std::size_t k = 0; k < xs.size(); ++k)
        residuals.push_back(ys[k] - (my + slope * (xs[k] - mx)));
    return residuals;
}

} // namespace tambrix::bench
