// One run of the real window, analysed from the recording of its output and the program's beat
// log (TAMBRIX_BEAT_LOG): the spread of the recorded intervals, the tempo heard against the set
// one, what the sound path added (the recorded onsets against a straight line through the beat
// readings), what the poll lost (the beat readings' own lateness), and the log's counts and the
// audio thread's priority, the real-time hold's reports; the first seconds of the run (the beats
// asked for, placed and heard, and their intervals); and for every interval a few ms off the
// period, which part made it so (IntervalCauses: the poll, a move of the frame clock or an
// underrun), with the server's underruns and the clock's moves around it.
// bench/window_beat_timing.sh records the runs and calls this. Without a beat log (another
// metronome's recording) only what the recording itself shows: its intervals' spread, the tempo
// heard and the server's underruns.
//
//   bench_window_beat_analysis <recording.raw> [<beat log>] --tempo T [--rate R]
//                              [--pulse-log FILE --log-from BYTE [--log-anchor NS]]
//                              [--wine-log FILE] [--first-seconds S] [--off-ms MS]
//
// --log-anchor: the program's counter reading (ns) at which the server log's times begin.
// --wine-log: the program's output under Wine (WINEDEBUG=warn+pulse,+timestamp), whose
// underflows are Wine's own record of its stream running dry.
// --first-seconds: the span of the run's start that is reported beat by beat (default 4).
// --off-ms: how far off the period an interval is explained (default 2).

#include "bench/BeatLogFile.h"
#include "bench/IntervalCauses.h"
#include "bench/PulseLog.h"
#include "bench/Statistics.h"
#include "bench/WineLog.h"
#include "harness/RecordingOnsets.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using namespace tambrix::bench;
using tambrix::harness::FindBeats;
using tambrix::harness::ReadRecording;

namespace {

// Median, 95th percentile and largest of |v - mean(v)|.
void PrintDeviations(const char* what, const std::vector<double>& v) {
    const Spread s = SpreadOf(v);
    std::vector<double> dev;
    for (double x : v)
        dev.push_back(std::abs(x - s.mean));
    std::printf("  %s: median %.4f ms, 95th percentile %.4f ms, worst %.4f ms (sd %.4f ms)\n", what,
                Percentile(dev, 0.5), Percentile(dev, 0.95), s.worst, s.sd);
}

// The recorded tempo against the set one, as a percentage.
void PrintTempo(const Spread& s, double tempo, double period, double first) {
    std::printf("  recorded tempo %.4f per minute against %.0f: %+.4f %%; first interval %.4f ms "
                "(period %.4f ms)\n",
                60000.0 / s.mean, tempo, (period / s.mean - 1.0) * 100.0, first, period);
}

// A recording with no beat log beside it: the intervals between its onsets, leaving out those
// more than a third of a period off (a beat not heard, or one heard twice).
template <typename Underruns>
int AnalyseRecordingAlone(const std::vector<double>& onsets, double tempo, int rate,
                          Underruns printUnderruns) {
    const double period = 60000.0 / tempo;
    std::printf("%.0f per minute, the recording alone: %zu onsets\n", tempo, onsets.size());
    printUnderruns();
    std::vector<double> intervals;
    std::size_t off = 0;
    for (std::size_t k = 1; k < onsets.size(); ++k) {
        const double ms = (onsets[k] - onsets[k - 1]) * 1000.0 / rate;
        if (std::abs(ms - period) < period / 3.0)
            intervals.push_back(ms);
        else
            ++off;
    }
    if (intervals.empty())
        return 1;
    std::printf("  intervals %zu, left out (more than a third of a period off) %zu\n",
                intervals.size(), off);
    PrintDeviations("recorded |interval - mean|", intervals);
    PrintTempo(SpreadOf(intervals), tempo, period, intervals.front());
    return 0;
}

// The run's first `seconds` from its first beat asked for: how many beats were asked for, placed
// and heard, the onsets the recording holds over that span, and the intervals heard between them.
void PrintFirstSeconds(const std::vector<BeatLogFile::Request>& requests,
                       const std::vector<Beat>& beats, const std::vector<double>& onsets,
                       double seconds, double periodMs, int rate) {
    if (requests.empty() || beats.empty())
        return;
    // A beat due at the span's end still belongs to it when its reading came a little late.
    const std::int64_t end =
        requests.front().reading + std::int64_t((seconds + periodMs / 3000.0) * 1e9);
    std::size_t asked = 0, placedCount = 0, heardCount = 0;
    for (const auto& r : requests)
        if (r.reading <= end) {
            ++asked;
            placedCount += r.passed ? 0 : 1;
        }
    std::string intervals, frames;
    double worst = 0, lastHeard = NAN;
    char number[32];
    for (std::size_t k = 0; k < beats.size() && beats[k].reading <= end; ++k) {
        if (k > 0) {
            std::snprintf(number, sizeof number, " %.0f",
                          double(beats[k].frame - beats[k - 1].frame));
            frames += number;
        }
        if (std::isnan(beats[k].heard)) {
            intervals += " (not heard)";
            continue;
        }
        ++heardCount;
        if (!std::isnan(lastHeard)) {
            const double ms = (beats[k].heard - lastHeard) * 1000.0 / rate;
            worst = std::max(worst, std::abs(ms - periodMs));
            std::snprintf(number, sizeof number, " %.3f", ms);
            intervals += number;
        }
        lastHeard = beats[k].heard;
    }
    // The onsets from a third of a period before the first beat's to a third after the span.
    const double from = std::isnan(beats.front().heard) ? onsets.front() : beats.front().heard;
    const double margin = periodMs / 3.0 * rate / 1000.0;
    const auto inSpan = std::count_if(onsets.begin(), onsets.end(), [&](double o) {
        return o >= from - margin && o <= from + seconds * rate + margin;
    });
    std::printf("  the first %.0f s: %zu beats asked for, %zu placed, %zu heard; the recording "
                "holds %td onsets over that span\n",
                seconds, asked, placedCount, heardCount, inSpan);
    std::printf("    intervals heard (ms):%s; worst %.3f ms off the period\n", intervals.c_str(),
                worst);
    std::printf("    frames apart:%s\n", frames.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string recording, logPath;
    int rate = 48000;
    double tempo = 0;
    std::string pulseLog; // the server's log, whose underruns from byte logFrom on are counted
    std::uintmax_t logFrom = 0;
    std::string wineLog; // the program's output under Wine, with its underflows
    double logAnchor = NAN, firstSeconds = 4.0, offMs = 2.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc)
            rate = std::atoi(argv[++i]);
        else if (arg == "--tempo" && i + 1 < argc)
            tempo = std::atof(argv[++i]);
        else if (arg == "--pulse-log" && i + 1 < argc)
            pulseLog = argv[++i];
        else if (arg == "--log-from" && i + 1 < argc)
            logFrom = std::strtoumax(argv[++i], nullptr, 10);
        else if (arg == "--log-anchor" && i + 1 < argc)
            logAnchor = std::atof(argv[++i]);
        else if (arg == "--wine-log" && i + 1 < argc)
            wineLog = argv[++i];
        else if (arg == "--first-seconds" && i + 1 < argc)
            firstSeconds = std::atof(argv[++i]);
        else if (arg == "--off-ms" && i + 1 < argc)
            offMs = std::atof(argv[++i]);
        else if (recording.empty())
            recording = arg;
        else
            logPath = arg;
    }
    if (recording.empty() || tempo <= 0) {
        std::fprintf(stderr, "usage: bench_window_beat_analysis <recording.raw> [<beat log>] "
                             "--tempo T [--rate R] [--pulse-log FILE --log-from BYTE "
                             "[--log-anchor NS]] [--wine-log FILE] [--first-seconds S] "
                             "[--off-ms MS]\n");
        return 2;
    }
    const std::vector<double> onsets = FindBeats(ReadRecording(recording), rate);
    const double period = 60000.0 / tempo; // ms
    const auto printUnderruns = [&] {
        if (!pulseLog.empty())
            std::printf("  underruns (server log): %ld\n",
                        CountUnderruns(pulseLog, logFrom, LogSize(pulseLog)));
    };
    if (logPath.empty())
        return AnalyseRecordingAlone(onsets, tempo, rate, printUnderruns);
    const BeatLogFile log = ReadBeatLog(logPath);

    std::printf("%.0f per minute: audio thread %s; poll %s; %s\n", tempo, log.priority.c_str(),
                log.pollPriority.c_str(), log.stats.c_str());
    std::printf("  poll-stretch %s\n", log.pollStretch.c_str());
    for (const std::string& hold : log.runHolds)
        std::printf("  run-hold %s\n", hold.c_str());
    printUnderruns();
    if (!log.callbacks.empty() && log.started > 0)
        std::printf("  streams opened %zu; the latest one's first callback %.1f ms after it "
                    "started\n",
                    log.streams, double(log.callbacks.front().entry - log.started) / 1e6);

    // The recording is sample for sample the stream the program rendered, from some frame on:
    // each placed request's frame plus an offset is where its onset lies. The offset comes from
    // the first onset and follows each match, so that the silence a device that ran dry slipped
    // in (an underrun) does not lose the beats after it; each request takes the onset nearest
    // to where it is expected, within a third of the period.
    std::vector<BeatLogFile::Request> placed;
    std::size_t passed = 0;
    for (const auto& r : log.requests) {
        if (r.passed)
            ++passed;
        else
            placed.push_back(r);
    }
    if (placed.empty() || onsets.empty()) {
        std::printf("  nothing to analyse: %zu requests placed, %zu onsets\n", placed.size(),
                    onsets.size());
        return 1;
    }
    double offset = onsets.front() - double(placed.front().frame);
    const double window = period / 3.0 * rate / 1000.0;
    std::vector<double> heard(placed.size(), NAN);
    std::size_t matched = 0;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const double expected = double(placed[k].frame) + offset;
        const auto after = std::lower_bound(onsets.begin(), onsets.end(), expected);
        double best = NAN;
        for (auto it = after == onsets.begin() ? after : after - 1;
             it != onsets.end() && it <= after; ++it)
            if (std::abs(*it - expected) < window &&
                (std::isnan(best) || std::abs(*it - expected) < std::abs(best - expected)))
                best = *it;
        if (!std::isnan(best)) {
            heard[k] = best;
            offset = best - double(placed[k].frame);
            ++matched;
        }
    }
    std::printf("  beats requested %zu, placed %zu, left out (passed) %zu; onsets %zu, matched "
                "%zu\n",
                log.submits.size(), placed.size(), passed, onsets.size(), matched);

    // Each onset at most a few samples from its placed frame: a single click per beat.
    const auto heardBoth = [&](std::size_t k) {
        return !std::isnan(heard[k]) && !std::isnan(heard[k - 1]);
    };
    const auto heardInterval = [&](std::size_t k) { // ms, from beat k - 1 to beat k
        return (heard[k] - heard[k - 1]) * 1000.0 / rate;
    };
    std::vector<double> intervals, readingIntervals, xs, ys;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        if (k > 0 && heardBoth(k))
            intervals.push_back(heardInterval(k));
        if (k > 0)
            readingIntervals.push_back(double(placed[k].reading - placed[k - 1].reading) / 1e6);
        if (!std::isnan(heard[k])) {
            xs.push_back(double(placed[k].reading - placed[0].reading));
            ys.push_back(heard[k]);
        }
    }
    if (intervals.empty())
        return 1;
    const Spread s = SpreadOf(intervals);
    PrintDeviations("recorded |interval - mean|", intervals);
    PrintTempo(s, tempo, period, intervals.front());
    PrintDeviations("what the poll lost (beat readings' |interval - mean|)", readingIntervals);
    // Each heard interval less its readings' interval: what the sound path added to it.
    std::vector<double> added;
    for (std::size_t k = 1; k < placed.size(); ++k)
        if (heardBoth(k))
            added.push_back(heardInterval(k) - readingIntervals[k - 1]);
    PrintDeviations("what the sound path added to each interval", added);

    // A straight line through (reading, onset): what is left is what the sound path added.
    const std::vector<double> left = LineResiduals(xs, ys);
    std::vector<double> residual, absResidual;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        residual.push_back(left[k] * 1000.0 / rate);
        absResidual.push_back(std::abs(residual.back()));
    }
    const Spread r = SpreadOf(residual);
    std::printf("  what the sound path added (onsets against the readings' line): median %.4f "
                "ms, 95th percentile %.4f ms, worst %.4f ms (sd %.4f ms)\n",
                Percentile(absResidual, 0.5), Percentile(absResidual, 0.95), r.worst, r.sd);

    std::vector<Beat> beats;
    for (std::size_t k = 0; k < placed.size(); ++k)
        beats.push_back(Beat{placed[k].reading, placed[k].frame, heard[k]});
    std::vector<Underrun> underruns;
    if (!pulseLog.empty())
        for (const ServerUnderrun& u : UnderrunsIn(pulseLog, logFrom, LogSize(pulseLog)))
            underruns.push_back(Underrun{logAnchor + u.seconds * 1e9,
                                         u.stream.empty() ? "server" : "'" + u.stream + "'"});
    if (!wineLog.empty())
        for (const double at : WineUnderflows(wineLog))
            underruns.push_back(Underrun{at, "Wine"});
    // Untimed ones (NaN) last.
    std::stable_partition(underruns.begin(), underruns.end(),
                          [](const Underrun& u) { return !std::isnan(u.at); });
    std::sort(underruns.begin(),
              std::find_if(underruns.begin(), underruns.end(),
                           [](const Underrun& u) { return std::isnan(u.at); }),
              [](const Underrun& a, const Underrun& b) { return a.at < b.at; });
    const IntervalCauses causes(log, std::move(underruns), rate);
    causes.PrintUnderruns(beats);
    PrintFirstSeconds(log.requests, beats, onsets, firstSeconds, period, rate);
    causes.PrintJumps(beats);
    causes.PrintOffIntervals(beats, period, offMs);
    return 0;
}
