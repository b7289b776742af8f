// Beat timing through the real sound path.
//
// Reads the recording of the output (raw float32 mono samples, e.g. parec from the sink's
// monitor) on standard input; the recorder must be running before this program starts, since
// the device is opened only once the first recorded samples arrive. Then it runs the real beat
// loop with the real sound service at 120 and 400 per minute, each with the sample-accurate
// placement and again without it (start at the next buffer), finds the onsets in the recording
// and prints the figures. bench/beat_timing.sh sets up the PulseAudio server and the recorder.
//
//   bench_beat_timing [--seconds S] [--settle S] [--rate R] [--pulse-log FILE] [--latency-ms L]
//                     [--buffer FRAMES] [--exact-only 1] [--dump FILE]

#include "audio/SoundServiceProbe.h"
#include "beats/BeatOutput.h"
#include "beats/EmbeddedClick.h"
#include "bench/PulseLog.h"
#include "bench/RecordingOnsets.h"
#include "bench/Statistics.h"
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "engine/Tempo.h"
#include "platform/core/SteadyClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tambrix;
using tambrix::bench::CountUnderruns;
using tambrix::bench::FindOnsets;
using tambrix::bench::LogSize;
using tambrix::bench::Percentile;
using tambrix::bench::Spread;
using tambrix::bench::SpreadOf;

namespace {

struct Options {
    double seconds = 30.0;
    int recordRate = 48000;
    double latencyMs = 40.0;
    int bufferFrames = 512;
    std::string pulseLog;
    std::string dump;       // per-beat figures, for a closer look
    bool exactOnly = false; // skip the runs without sample-accurate placement
    double settle = 30.0;   // seconds from opening the device to the first run
};

// Reads the recording from standard input and notes when each piece arrived.
class Recorder {
public:
    Recorder(Clock& clock, int rate) : clock_(clock), rate_(rate) {
        samples_.reserve(std::size_t(rate) * 600);
        thread_ = std::thread([this] { Loop(); });
    }
    ~Recorder() { Stop(); }

    void WaitForData() {
        while (!started_.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Stop() {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    // When each recorded sample was heard, in counter readings: a piece arrives after its last
    // sample was heard, so the earliest arrivals (against the samples' count) bound the line.
    // Its slope comes from the earliest arrivals of the first and of the last third: the
    // recorder's clock need not run at exactly the counter's rate.
    struct SampleClock {
        double start = 0, countsPerSample = 0;
        double TimeOf(double sample) const { return start + sample * countsPerSample; }
    };
    SampleClock GetSampleClock(double frequency) const {
        const double nominal = frequency / rate_;
        const std::size_t third = arrivals_.size() / 3;
        auto earliest = [&](std::size_t from, std::size_t to) {
            std::pair<double, double> best{INFINITY, 0};
            for (std::size_t i = from; i < to; ++i) {
                const double offset =
                    double(arrivals_[i].second) - double(arrivals_[i].first) * nominal;
                if (offset < best.first)
                    best = {offset, double(arrivals_[i].first)};
            }
            return best;
        };
        const auto [m1, e1] = earliest(0, third);
        const auto [m2, e2] = earliest(arrivals_.size() - third, arrivals_.size());
        SampleClock c;
        const double skew = e2 > e1 ? (m2 - m1) / (e2 - e1) : 0.0;
        c.countsPerSample = nominal + skew;
        c.start = m1 - e1 * skew;
        return c;
    }
    const std::vector<float>& Samples() const { return samples_; }
    bool Ended() const { return ended_.load(); }

private:
    void Loop() {
        std::vector<char> buffer(4096);
        std::size_t carry = 0;
        while (!stop_.load()) {
            const ssize_t n = ::read(0, buffer.data() + carry, buffer.size() - carry);
            const std::int64_t now = clock_.Counter();
            if (n <= 0) {
                ended_.store(true);
                return;
            }
            const std::size_t have = carry + std::size_t(n);
            const std::size_t whole = have / sizeof(float);
            const std::size_t at = samples_.size();
            samples_.resize(at + whole);
            std::memcpy(samples_.data() + at, buffer.data(), whole * sizeof(float));
            carry = have - whole * sizeof(float);
            std::memmove(buffer.data(), buffer.data() + whole * sizeof(float), carry);
            arrivals_.emplace_back(samples_.size(), now);
            started_.store(true);
        }
    }

    Clock& clock_;
    int rate_;
    std::vector<float> samples_;
    std::vector<std::pair<std::size_t, std::int64_t>> arrivals_;
    std::atomic<bool> started_{false}, stop_{false}, ended_{false};
    std::thread thread_;
};

// Ends the run once its time is up; nothing else is serviced.
class TimedPump : public EventPump {
public:
    TimedPump(Clock& clock, MetronomeState& state, std::int64_t end)
        : clock_(clock), state_(state), end_(end) {}
    void ProcessMessages() override {
        if (clock_.Counter() >= end_)
            state_.StopRequested = true;
    }
    // No event ever arrives: the wait sleeps out its time.
    void WaitForMessages(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        ProcessMessages();
    }

private:
    Clock& clock_;
    MetronomeState& state_;
    std::int64_t end_;
};

class BenchHooks : public RunHooks {
public:
    BenchHooks(Clock& clock, MetronomeState& state, BeatSound& sound, std::string tempo)
        : clock_(clock), state_(state), sound_(sound), tempo_(std::move(tempo)) {
        readings.reserve(100000);
        costs.reserve(100000);
    }
    std::string TempoText() override { return tempo_; }
    void SetReadout(const std::string& text) override { readout = text; }
    void FocusStopButton() override {}
    void BeatDue(std::int64_t beatReading) override {
        const std::int64_t before = clock_.Counter();
        tambrix::SoundOneBeat(state_, sound_, beatReading);
        costs.push_back(clock_.Counter() - before);
        readings.push_back(beatReading);
    }

    std::vector<std::int64_t> readings;
    std::vector<std::int64_t> costs;
    std::string readout;

private:
    Clock& clock_;
    MetronomeState& state_;
    BeatSound& sound_;
    std::string tempo_;
};

struct RunResult {
    int tempo = 0;
    bool exact = true;
    double period = 0.0;
    std::vector<std::int64_t> readings, costs;
    std::int64_t start = 0, end = 0;
    Mixer::Stats before, after;
    long underruns = -1;
    std::string readout;
};

struct Analysis {
    std::size_t heard = 0, missing = 0, extra = 0;
    Spread intervals, residual, delay;
    double medianAbsDeviation = 0;
    double latenessMean = 0, latenessSd = 0, latenessMax = 0;
    double costMedian = 0, costP99 = 0;
};

Analysis Analyse(const RunResult& run, const std::vector<double>& allOnsets,
                 const Recorder::SampleClock& clock, double frequency, int rate, std::FILE* dump) {
    Analysis a;
    const double msPerCount = 1000.0 / frequency;
    const auto timeOf = [&](double sample) { return clock.TimeOf(sample); };
    // The onsets heard from this run: from its first beat to shortly after its last.
    std::vector<double> onsets;
    for (double s : allOnsets) {
        const double t = timeOf(s);
        if (t >= double(run.readings.front()) && t <= double(run.readings.back()) + 0.5 * frequency)
            onsets.push_back(s);
    }
    // The usual delay from a reading to its onset: the median distance from each onset back to
    // the latest reading before it (the delay is shorter than a beat period here).
    std::vector<double> back;
    for (double s : onsets) {
        const auto after =
            std::upper_bound(run.readings.begin(), run.readings.end(), std::int64_t(timeOf(s)));
        if (after != run.readings.begin())
            back.push_back(timeOf(s) - double(*(after - 1)));
    }
    const double usual = Percentile(back, 0.5);
    // Each beat with the onset nearest to where it is expected, within a third of a period.
    std::vector<double> matched(run.readings.size(), NAN);
    std::vector<bool> used(onsets.size(), false);
    for (std::size_t k = 0; k < run.readings.size(); ++k) {
        const double expected = double(run.readings[k]) + usual;
        double best = run.period * frequency / 3;
        for (std::size_t j = 0; j < onsets.size(); ++j) {
            const double d = std::abs(timeOf(onsets[j]) - expected);
            if (!used[j] && d < best) {
                best = d;
                matched[k] = double(j);
            }
        }
        if (!std::isnan(matched[k])) {
            used[std::size_t(matched[k])] = true;
            matched[k] = onsets[std::size_t(matched[k])];
        }
    }
    std::vector<double> intervals, lateness, delays, costs, xs, ys;
    for (std::size_t k = 0; k < run.readings.size(); ++k) {
        if (std::isnan(matched[k])) {
            ++a.missing;
            continue;
        }
        ++a.heard;
        xs.push_back(double(run.readings[k] - run.readings[0]));
        ys.push_back(matched[k]);
        delays.push_back((timeOf(matched[k]) - double(run.readings[k])) * msPerCount);
        if (k > 0 && !std::isnan(matched[k - 1]))
            intervals.push_back((matched[k] - matched[k - 1]) * 1000.0 / rate);
    }
    a.extra = onsets.size() - a.heard;
    for (std::size_t k = 1; k < run.readings.size(); ++k)
        lateness.push_back(double(run.readings[k] - run.readings[k - 1]) * msPerCount -
                           run.period * 1000.0);
    a.intervals = SpreadOf(intervals);
    std::vector<double> absDev;
    for (double v : intervals)
        absDev.push_back(std::abs(v - a.intervals.mean));
    a.medianAbsDeviation = Percentile(absDev, 0.5);
    const Spread late = SpreadOf(lateness);
    a.latenessMean = late.mean;
    a.latenessSd = late.sd;
    a.latenessMax = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());
    a.delay = SpreadOf(delays);

    if (xs.size() >= 3) {
        // Straight line through (reading, onset sample): what is left is what the sound path adds.
        const std::vector<double> left = tambrix::bench::LineResiduals(xs, ys);
        std::vector<double> residual;
        for (std::size_t k = 0; k < xs.size(); ++k) {
            residual.push_back(left[k] * 1000.0 / rate);
            if (dump)
                std::fprintf(dump, "%d %d %.6f %.3f %.5f\n", run.tempo, int(run.exact),
                             xs[k] / frequency, ys[k], residual.back());
        }
        a.residual = SpreadOf(residual);
    }
    for (std::int64_t c : run.costs)
        costs.push_back(double(c) * 1e6 / frequency);
    a.costMedian = Percentile(costs, 0.5);
    a.costP99 = Percentile(costs, 0.99);
    return a;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--seconds")
            o.seconds = std::atof(argv[i + 1]);
        else if (key == "--rate")
            o.recordRate = std::atoi(argv[i + 1]);
        else if (key == "--pulse-log")
            o.pulseLog = argv[i + 1];
        else if (key == "--latency-ms")
            o.latencyMs = std::atof(argv[i + 1]);
        else if (key == "--buffer")
            o.bufferFrames = std::atoi(argv[i + 1]);
        else if (key == "--dump")
            o.dump = argv[i + 1];
        else if (key == "--settle")
            o.settle = std::atof(argv[i + 1]);
        else if (key == "--exact-only")
            o.exactOnly = std::atoi(argv[i + 1]) != 0;
    }
    if (::isatty(0)) {
        std::fprintf(
            stderr, "bench_beat_timing: pipe the recording (raw float32 mono) into standard input; "
                    "bench/beat_timing.sh does that\n");
        return 2;
    }

    SteadyClock clock;
    const double frequency = double(clock.CounterFrequency());
    Recorder recorder(clock, o.recordRate);
    recorder.WaitForData();

    SoundServiceOptions so;
    so.latencySeconds = o.latencyMs / 1000.0;
    so.bufferFrames = o.bufferFrames;
    auto service = SoundService::Open(clock, so);
    SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    if (!probe.HasDevice()) {
        std::fprintf(stderr, "bench_beat_timing: no audio device\n");
        return 1;
    }
    std::printf("device: %d Hz, %d channels, %d frames per buffer; fixed latency %.1f ms; "
                "PULSE_LATENCY_MSEC=%s\n",
                probe.Rate(), probe.Channels(), probe.BufferFrames(), o.latencyMs,
                std::getenv("PULSE_LATENCY_MSEC") ? std::getenv("PULSE_LATENCY_MSEC") : "-");
    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    probe.SoundForImage(state.ClickImage); // decoded before the first beat
    Sleep(o.settle); // as in the program, the device runs well before the first beat

    std::vector<RunResult> runs;
    for (const bool exact : {true, false}) {
        if (!exact && o.exactOnly)
            break;
        for (const int tempo : {120, 400}) {
            RunResult r;
            r.tempo = tempo;
            r.exact = exact;
            probe.SetExactPlacement(exact);
            InitialTempo(state);
            BenchHooks hooks(clock, state, *service, std::to_string(tempo));
            r.start = clock.Counter();
            TimedPump pump(clock, state, r.start + std::int64_t(o.seconds * frequency));
            r.before = probe.Stats();
            const std::uintmax_t logFrom = LogSize(o.pulseLog);
            RunBeats(state, Seams{&clock, &pump}, hooks, ".");
            r.end = clock.Counter();
            Sleep(1.5); // the last beat is heard; a gap between runs
            r.after = probe.Stats();
            r.underruns = CountUnderruns(o.pulseLog, logFrom, LogSize(o.pulseLog));
            r.period = state.BeatPeriod;
            r.readings = std::move(hooks.readings);
            r.costs = std::move(hooks.costs);
            r.readout = hooks.readout;
            runs.push_back(std::move(r));
        }
    }
    recorder.Stop();
    service.reset();

    const Recorder::SampleClock sampleClock = recorder.GetSampleClock(frequency);
    const auto onsets = FindOnsets(recorder.Samples(), o.recordRate / 20);
    std::printf("recorded %.1f s, %zu onsets; recorder clock %+.1f ppm against the counter\n\n",
                double(recorder.Samples().size()) / o.recordRate, onsets.size(),
                (sampleClock.countsPerSample * o.recordRate / frequency - 1.0) * 1e6);

    std::FILE* dump = o.dump.empty() ? nullptr : std::fopen(o.dump.c_str(), "w");
    if (dump)
        std::fprintf(dump, "# tempo exact seconds onset_sample residual_ms\n");
    std::vector<Analysis> results;
    for (const RunResult& r : runs) {
        const Analysis a = Analyse(r, onsets, sampleClock, frequency, o.recordRate, dump);
        results.push_back(a);
        std::printf("%d per minute, %s placement (readout %s)\n", r.tempo,
                    r.exact ? "sample-accurate" : "next-buffer", r.readout.c_str());
        std::printf("  beats %zu, heard %zu, missing %zu, other onsets %zu\n", r.readings.size(),
                    a.heard, a.missing, a.extra);
        std::printf("  recorded intervals: mean %.4f ms, sd %.4f ms, worst deviation %.4f ms, "
                    "median deviation "
                    "%.4f ms, median - mean %.4f ms\n",
                    a.intervals.mean, a.intervals.sd, a.intervals.worst, a.medianAbsDeviation,
                    a.intervals.median - a.intervals.mean);
        std::printf(
            "  beat readings (the poll's lateness): mean %.4f ms, sd %.4f ms, worst %.4f ms\n",
            a.latenessMean, a.latenessSd, a.latenessMax);
        std::printf("  added by the sound path (fit residual): sd %.4f ms, worst %.4f ms\n",
                    a.residual.sd, a.residual.worst);
        std::printf("  reading to onset: median %.2f ms, sd %.4f ms, worst deviation %.4f ms\n",
                    a.delay.median, a.delay.sd, a.delay.worst);
        std::printf("  play request: median %.2f us, 99th percentile %.2f us\n", a.costMedian,
                    a.costP99);
        std::printf(
            "  underruns (server log): %ld; passed requests %llu, dropped %llu, clock resets "
            "%llu\n\n",
            r.underruns, (unsigned long long)(r.after.passed - r.before.passed),
            (unsigned long long)(r.after.dropped - r.before.dropped),
            (unsigned long long)(r.after.moves - r.before.moves));
    }
    if (dump)
        std::fclose(dump);
    for (std::size_t i = 0; i + 2 < results.size(); ++i) {
        const Analysis& on = results[i];
        const Analysis& off = results[i + 2];
        std::printf("gain at %d per minute: residual sd %.4f -> %.4f ms (x%.0f), worst %.4f -> "
                    "%.4f ms (x%.0f)\n",
                    runs[i].tempo, off.residual.sd, on.residual.sd,
                    off.residual.sd / std::max(on.residual.sd, 1e-9), off.residual.worst,
                    on.residual.worst, off.residual.worst / std::max(on.residual.worst, 1e-9));
    }
    return 0;
}
