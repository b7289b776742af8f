// What keeping the device open costs the window's thread: Tick is called every 10 ms,
// as the window's timer does (every 250 ms there), while SDL's disk driver writes into /dev/full,
// so that every device opened is lost again at once and closed and opened anew on the service's
// own thread. Prints how often a device was lost and opened again and how long the calls took.
//
//   bench_device_reopen [seconds=10]

#include "audio/SoundServiceProbe.h"
#include "platform/core/SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    tambrix::SteadyClock clock;
    tambrix::SoundServiceOptions options;
    options.reopenSeconds = 0.1;
    auto service = tambrix::SoundService::Open(clock, options);
    tambrix::SoundServiceProbe probe(*service);
    probe.AwaitDevice();

    using namespace std::chrono;
    std::vector<double> calls;
    int lost = 0, opened = 0;
    bool had = probe.HasDevice();
    const auto end = steady_clock::now() + duration<double>(seconds);
    while (steady_clock::now() < end) {
        const auto start = steady_clock::now();
        service->Tick();
        calls.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
        const bool has = probe.HasDevice();
        lost += had && !has;
        opened += !had && has;
        had = has;
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::sort(calls.begin(), calls.end());
    std::printf("%zu calls in %.0f s: devices lost %d, opened again %d\n", calls.size(), seconds,
                lost, opened);
    std::printf("a call took: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms\n",
                calls[calls.size() / 2], calls[calls.size() * 99 / 100], calls.back());
    return 0;
}
