// Beat timing from a recording of the output alone: reads raw float32 mono samples (e.g. parec
// on a null sink's monitor), finds the beats' onsets, splits them into runs at silences and
// prints, for each run, the number of beats and the spread of the intervals between them. With
// the runs' tempos given, it also prints how far the intervals fall from the nominal period.
// tests/e2e/close_sound_e2e.sh uses it on the sound of a close; bench_window_beat_analysis
// does the same for one run of the real window against its beat log.
//
//   bench_recording_onsets <recording.raw> [--rate R] [--gap-ms G] [--tempo T]...

#include "bench/RecordingOnsets.h"
#include "bench/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace tambrix::bench;

int main(int argc, char** argv) {
    std::string path;
    int rate = 48000;
    double gapMs = 1500;
    std::vector<double> tempos;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc)
            rate = std::atoi(argv[++i]);
        else if (arg == "--gap-ms" && i + 1 < argc)
            gapMs = std::atof(argv[++i]);
        else if (arg == "--tempo" && i + 1 < argc)
            tempos.push_back(std::atof(argv[++i]));
        else if (path.empty() && !arg.empty() && arg[0] != '-')
            path = arg;
        else
            usage = true;
    }
    if (usage || path.empty() || rate <= 0) {
        std::fprintf(stderr, "usage: bench_recording_onsets <recording.raw> [--rate R] "
                             "[--gap-ms G] [--tempo T]...\n");
        return 2;
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));

    const std::vector<double> onsets = FindOnsets(samples, rate / 20);
    const auto runs = SplitRuns(onsets, gapMs / 1000.0 * rate);
    std::printf("recording %.1f s, %zu onsets, %zu runs\n", double(samples.size()) / rate,
                onsets.size(), runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
        std::vector<double> intervals;
        for (std::size_t i = 1; i < run.size(); ++i)
            intervals.push_back((run[i] - run[i - 1]) * 1000.0 / rate);
        const Spread s = SpreadOf(intervals);
        std::printf("run %zu at %.1f s: beats %zu, intervals mean %.4f ms, sd %.4f ms, worst "
                    "deviation %.4f ms\n",
                    r + 1, run.front() / rate, run.size(), s.mean, s.sd, s.worst);
        if (r < tempos.size() && tempos[r] > 0 && !intervals.empty()) {
            const double period = 60000.0 / tempos[r];
            double worst = 0;
            for (const double v : intervals)
                worst = std::max(worst, std::abs(v - period));
            std::printf("  against %.0f per minute (%.4f ms): mean %+.4f ms, worst %.4f ms; "
                        "tempo of the recording %.3f per minute\n",
                        tempos[r], period, s.mean - period, worst, 60000.0 / s.mean);
        }
    }
    return 0;
}
