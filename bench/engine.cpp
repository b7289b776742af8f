// Runs the real beat loop on the real clock with a beat that does nothing but record its counter
// reading, and prints how far the beats fall from the ideal period and what the readout shows.
//
//   bench_engine [seconds per tempo, default 20] [--as-the-program]
//
// By default the poll's last stretch is its floor and the thread keeps its priority: the loop
// alone. With --as-the-program the poll is raised and its stretch learnt as the program does,
// and what was learnt of the sleeps' lateness is printed: the figures of the clock's sleep on
// this system.
#include "bench/Statistics.h"
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "platform/core/EventPump.h"
#include "platform/core/SteadyClock.h"
#include "platform/core/TimeAndEvents.h"
#include "platform/core/priority/PollPriority.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tambrix;

class NoEvents : public EventPump {
public:
    void ProcessMessages() override {}
    void WaitForMessages(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// Records every beat and asks for a stop once the run has lasted long enough.
class RecordingWindow : public RunHooks {
public:
    RecordingWindow(MetronomeState& state, int tempo, std::int64_t runCounts)
        : state_(state), tempo_(std::to_string(tempo)), runCounts_(runCounts) {
        readings.reserve(20000);
    }

    std::vector<std::int64_t> readings;
    std::string readout;

    std::string TempoText() override { return tempo_; }
    void SetReadout(const std::string& text) override { readout = text; }
    void FocusStopButton() override {}
    void BeatDue(std::int64_t beatReading) override {
        readings.push_back(beatReading);
        if (beatReading - state_.RunStart >= runCounts_)
            state_.StopRequested = true;
    }

private:
    MetronomeState& state_;
    std::string tempo_;
    std::int64_t runCounts_;
};

void RunAt(int tempo, double seconds, bool asTheProgram) {
    SteadyClock clock;
    NoEvents pump;
    std::optional<PollPriority> poll;
    if (asTheProgram)
        poll.emplace(SystemScheduler());
    const TimeAndEvents timeAndEvents{&clock, &pump, poll ? &*poll : nullptr};
    MetronomeState state;
    const auto frequency = clock.CounterFrequency();
    RecordingWindow window(state, tempo, static_cast<std::int64_t>(seconds * frequency));

    RunBeats(state, timeAndEvents, window, ".");

    // Each beat is timed from the one before it, so its deviation is its interval minus the period.
    const long double period = state.BeatPeriod;
    std::vector<double> lateUs;
    std::int64_t previous = state.RunStart;
    for (const auto reading : window.readings) {
        const long double interval = static_cast<long double>(reading - previous) / frequency;
        lateUs.push_back(static_cast<double>((interval - period) * 1e6L));
        previous = reading;
    }
    const bench::Spread spread = bench::SpreadOf(lateUs);
    const int over50 = static_cast<int>(
        std::count_if(lateUs.begin(), lateUs.end(), [](double v) { return v > 50.0; }));

    std::printf("tempo %d/min (period %.6f s, coarse wait %lld ms), %.1f s run\n", tempo,
                static_cast<double>(period), static_cast<long long>(CoarseWaitMs(state.BeatPeriod)),
                seconds);
    std::printf("  beats %d\n", state.BeatCount);
    std::printf(
        "  lateness vs ideal period (us): mean %.3f  sd %.3f  median %.3f  p99 %.3f  worst %.3f  "
        "beats over 50 us: %d\n",
        spread.mean, spread.sd, spread.median, bench::Percentile(lateUs, 0.99),
        bench::Percentile(lateUs, 1.0), over50);
    if (asTheProgram)
        std::printf("  poll %s; %s\n", poll->ForThePoll().Describe().c_str(),
                    poll->StretchSummary().c_str());
    std::printf("  readout '%s' against set tempo %d (exact measured %.6f)\n",
                window.readout.c_str(), tempo,
                static_cast<double>(MeasuredTempo(state.RunStart, state.RunEnd,
                                                  state.CounterFrequency, state.BeatCount)));
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const bool asTheProgram = argc > 2 && std::string(argv[2]) == "--as-the-program";
    if (!(seconds > 0) || argc > 3 || (argc > 2 && !asTheProgram)) {
        std::fprintf(stderr, "usage: %s [seconds per tempo] [--as-the-program]\n", argv[0]);
        return 2;
    }
    for (const int tempo : {120, 400})
        RunAt(tempo, seconds, asTheProgram);
    return 0;
}
