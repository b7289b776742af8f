// The frame clock alone, replayed on callback entry times that the real program logged
// (TAMBRIX_BEAT_LOG): beats read exactly one period apart from a given moment on are placed as
// the mixer places them (each taken at the first callback after its reading), and the spread of
// the placed frames' intervals is printed. It shows what the clock adds, free of the poll's
// lateness and of the recording.
//
//   bench_frame_clock_replay <beat log> [--tempo T]... [--from S] [--seconds S]
//                            [--latency-ms L]

#include "audio/FrameClock.h"
#include "bench/RecordingOnsets.h"
#include "bench/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tambrix;
using tambrix::bench::LineResiduals;
using tambrix::bench::Percentile;
using tambrix::bench::SpreadOf;

namespace {

struct Callback {
    std::int64_t entry = 0, frame = 0;
};

// The intervals between beats placed at `frames`, in ms: their mean, and each one's distance
// from it.
struct IntervalSpread {
    double mean = 0;
    std::vector<double> deviation;
};

IntervalSpread IntervalSpreadOf(const std::vector<double>& frames, int rate) {
    std::vector<double> intervals;
    for (std::size_t k = 1; k < frames.size(); ++k)
        intervals.push_back((frames[k] - frames[k - 1]) * 1000.0 / rate);
    IntervalSpread spread{SpreadOf(intervals).mean, {}};
    for (const double v : intervals)
        spread.deviation.push_back(std::abs(v - spread.mean));
    return spread;
}

} // namespace

int main(int argc, char** argv) {
    std::string path;
    std::vector<double> tempos;
    double from = 2.5, seconds = 25.0, latencyMs = 40.0;
    int rate = 48000, frames = 512;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tempo" && i + 1 < argc)
            tempos.push_back(std::atof(argv[++i]));
        else if (arg == "--from" && i + 1 < argc)
            from = std::atof(argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--latency-ms" && i + 1 < argc)
            latencyMs = std::atof(argv[++i]);
        else
            path = arg;
    }
    if (tempos.empty())
        tempos = {120, 400};
    std::ifstream in(path);
    if (path.empty() || !in) {
        std::fprintf(stderr, "usage: bench_frame_clock_replay <beat log> [--tempo T]... [--from "
                             "S] [--seconds S] [--latency-ms L]\n");
        return 2;
    }
    std::vector<Callback> callbacks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "callback") {
            Callback c;
            words >> c.entry >> c.frame >> frames;
            callbacks.push_back(c);
        }
    }
    if (callbacks.empty())
        return 1;
    const double frequency = 1e9;
    std::printf("%zu callbacks over %.1f s; beats from %.2f s after the first callback, %.0f s\n",
                callbacks.size(), double(callbacks.back().entry - callbacks.front().entry) / 1e9,
                from, seconds);
    for (const double tempo : tempos) {
        FrameClock clock(frequency, rate, frames);
        const double period = 60.0 / tempo * frequency;
        const double start = double(callbacks.front().entry) + from * frequency;
        std::vector<double> placed, exact;
        std::size_t beat = 0;
        for (const Callback& c : callbacks) {
            clock.Update(c.entry, c.frame);
            // Every beat read by now is taken by this callback.
            for (;; ++beat) {
                const double reading = start + double(beat) * period;
                if (reading > double(c.entry) || double(beat) * period > seconds * frequency)
                    break;
                exact.push_back(clock.PlaceSound(reading + latencyMs * 1e6));
                placed.push_back(std::round(exact.back()));
            }
        }
        const IntervalSpread rounded = IntervalSpreadOf(placed, rate);
        std::printf("%.0f per minute: %zu beats; |interval - mean| median %.4f ms, 95th "
                    "percentile %.4f ms, worst %.4f ms; mean %+.5f ms; moves %llu\n",
                    tempo, placed.size(), Percentile(rounded.deviation, 0.5),
                    Percentile(rounded.deviation, 0.95), Percentile(rounded.deviation, 1.0),
                    rounded.mean - period / 1e6, static_cast<unsigned long long>(clock.Moves()));
        // The same before rounding to whole frames: the clock's own wander.
        const IntervalSpread unrounded = IntervalSpreadOf(exact, rate);
        const std::vector<double>& exactDeviation = unrounded.deviation;
        // Against a straight line through the placements: the clock's slow wander.
        std::vector<double> indices, residual;
        for (std::size_t k = 0; k < exact.size(); ++k)
            indices.push_back(double(k));
        for (const double frames : LineResiduals(indices, exact))
            residual.push_back(frames * 1000.0 / rate);
        std::printf("  before rounding to frames: median %.4f ms, 95th percentile %.4f ms, worst "
                    "%.4f ms; against a straight line: sd %.4f ms\n",
                    Percentile(exactDeviation, 0.5), Percentile(exactDeviation, 0.95),
                    Percentile(exactDeviation, 1.0), SpreadOf(residual).sd);
    }
    return 0;
}
