// Times when the machine itself held a processor: one thread pinned to each processor, at the
// highest real-time priority it may have, wakes every period (1 ms unless given) on an absolute
// deadline and notes each wake-up that came more than half a period late. Nothing in this system
// can hold such a thread, so a late wake-up is time the processor was taken away from the whole
// system (a virtual machine whose host ran something else). bench/window_beat_timing.sh
// --host-stalls runs it beside the program and bench_window_beat_analysis lays the beats the poll
// lost beside it.
//
// Each wake-up takes the processor from whatever runs there: beside a busy machine, a longer
// period (10 ms) disturbs the scheduling of the work being measured far less, and still catches
// every hold longer than half of it.
//
//   bench_host_stalls <output file> [period in ms]
//
// Runs until SIGTERM or SIGINT, then writes one line per processor, "# cpu N wakes W period P ms",
// and one line per late wake-up: processor, the CLOCK_MONOTONIC reading (ns) at which it woke,
// and how late (ns). Without real-time priority (run it as root) a watcher could be held by the
// system's own work, which would make its figures meaningless: it then ends with an error.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <thread>
#include <time.h>
#include <vector>

namespace {

std::atomic<bool> stopping{false};

void Stop(int) {
    stopping.store(true);
}

std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Watch {
    int cpu = 0;
    std::int64_t periodNs = 1'000'000;
    std::int64_t wakes = 0;
    bool realTime = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> late; // woke at, how late
};

void WatchProcessor(Watch& watch) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(watch.cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    prctl(PR_SET_TIMERSLACK, 1UL);
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    watch.realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    if (!watch.realTime) {
        stopping.store(true);
        return;
    }
    watch.late.reserve(1 << 16);
    std::int64_t deadline = Now();
    while (!stopping.load(std::memory_order_relaxed)) {
        deadline += watch.periodNs;
        const timespec at{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR &&
               !stopping.load(std::memory_order_relaxed)) {
        }
        const std::int64_t woke = Now();
        ++watch.wakes;
        // Half a period is far beyond any wake-up latency of an idle processor.
        if (woke - deadline > watch.periodNs / 2) {
            watch.late.emplace_back(woke, woke - deadline);
            deadline = woke; // a long hold is one late wake-up, not a catch-up burst
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const double periodMs = argc == 3 ? std::atof(argv[2]) : 1.0;
    if (argc < 2 || argc > 3 || !(periodMs >= 0.1 && periodMs <= 1000.0)) {
        std::fprintf(stderr,
                     "usage: bench_host_stalls <output file> [period in ms, 0.1 to 1000]\n");
        return 2;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    const int processors = int(std::thread::hardware_concurrency());
    std::vector<Watch> watches(std::size_t(processors > 0 ? processors : 1));
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < watches.size(); ++k) {
        watches[k].cpu = int(k);
        watches[k].periodNs = std::int64_t(periodMs * 1e6);
        threads.emplace_back(WatchProcessor, std::ref(watches[k]));
    }
    for (std::thread& t : threads)
        t.join();
    if (!std::all_of(watches.begin(), watches.end(), [](const Watch& w) { return w.realTime; })) {
        std::fprintf(stderr, "bench_host_stalls: no real-time priority (run it as root)\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    for (const Watch& w : watches)
        std::fprintf(out, "# cpu %d wakes %lld period %g ms\n", w.cpu, (long long)w.wakes,
                     periodMs);
    for (const Watch& w : watches)
        for (const auto& [woke, late] : w.late)
            std::fprintf(out, "%d %lld %lld\n", w.cpu, (long long)woke, (long long)late);
    return std::fclose(out) == 0 ? 0 : 1;
}
