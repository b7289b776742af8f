// How long the poll's last stretch should be where the window's thread runs at normal priority:
// the sleep before it can end late (a longer stretch covers more of those), and the stretch itself
// can be preempted by the machine's other threads (a longer one is preempted more often). Each
// stretch length given is tried in turn, beat by beat, on the real clock with the program's sleep
// and, where the system has them, the short slices the program's thread asks for. A beat counts
// as late when the first reading at or after its time came more than 0.1 ms after it; it is put
// down to its wake-up when the sleep ended after the beat's time, else to the stretch.
//
//   bench_stretch_choice <period ms> <beats per stretch> <stretch ms>...
//
// bench/stretch_choice.sh runs it as the program runs: an ordinary account, beside a sound server
// that plays a stream into a recorded sink.
#include "bench/Statistics.h"
#include "platform/core/SteadyClock.h"
#include "platform/core/priority/ThreadScheduler.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using namespace tambrix;

constexpr double kLateMs = 0.1;

struct Tally {
    double stretchMs = 0;
    std::vector<double> lateMs, wakeLateMs;
    int afterWakeUp = 0, inStretch = 0;
    double cpuMs = 0;
};

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_stretch_choice <period ms> <beats> <stretch ms>...\n");
        return 2;
    }
    const double periodMs = std::atof(argv[1]);
    const int beats = std::atoi(argv[2]);
    std::vector<Tally> tallies;
    for (int i = 3; i < argc; ++i) {
        tallies.emplace_back();
        tallies.back().stretchMs = std::atof(argv[i]);
    }
    if (!(periodMs > 5) || beats < 1 || tallies.empty())
        return 2;

    // As the program's window thread does where real time is refused; never raised here.
    const bool shortSlices = SystemScheduler().AskShortSlices();
    SteadyClock clock;
    const auto ns = [](double ms) { return static_cast<std::int64_t>(ms * 1e6); };
    std::int64_t beat = clock.Counter() + ns(periodMs);
    for (int n = 0; n < beats * int(tallies.size()); ++n, beat += ns(periodMs)) {
        Tally& tally = tallies[std::size_t(n) % tallies.size()];
        const double cpuBefore = ThreadCpuMs();
        const std::int64_t wake = beat - ns(tally.stretchMs);
        clock.SleepUntilCounter(wake);
        const std::int64_t woke = clock.Counter();
        std::int64_t now = woke;
        while (now < beat)
            now = clock.Counter();
        tally.cpuMs += ThreadCpuMs() - cpuBefore;
        tally.wakeLateMs.push_back(double(woke - wake) / 1e6);
        const double lateMs = double(now - beat) / 1e6;
        tally.lateMs.push_back(lateMs);
        if (lateMs > kLateMs)
            ++(woke > beat ? tally.afterWakeUp : tally.inStretch);
    }

    std::printf("period %.1f ms, %d beats per stretch, normal priority%s\n", periodMs, beats,
                shortSlices ? ", short slices" : "");
    std::printf("%8s %7s %9s %9s %10s %10s %10s %12s\n", "stretch", "late", "wake-up", "stretch",
                "worst ms", "wake p99", "wake worst", "CPU % core");
    for (const Tally& t : tallies) {
        std::printf("%5.2f ms %6.2f%% %9d %9d %10.3f %10.3f %10.3f %12.3f\n", t.stretchMs,
                    100.0 * (t.afterWakeUp + t.inStretch) / double(beats), t.afterWakeUp,
                    t.inStretch, bench::Percentile(t.lateMs, 1.0),
                    bench::Percentile(t.wakeLateMs, 0.99), bench::Percentile(t.wakeLateMs, 1.0),
                    100.0 * t.cpuMs / beats / periodMs);
    }
    return 0;
}
