#include "platform/core/SteadyClock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <sys/prctl.h>

namespace tambrix {

namespace {
using Steady = std::chrono::steady_clock;
static_assert(Steady::is_steady);
} // namespace

std::int64_t SteadyClock::Counter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
        .count();
}

std::int64_t SteadyClock::CounterFrequency() {
    return 1'000'000'000;
}

std::uint32_t SteadyClock::TickCount() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
            .count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void SteadyClock::SleepUntilCounter(std::int64_t reading) {
    // The kernel may otherwise defer a normal thread's wake-up by its default slack of 50 us, to
    // batch timers; the poll's last stretch is only a little longer than the least it can ask.
    // The setting is the thread's, once, for all its timers; it matters where the poll runs
    // without real-time priority (a real-time thread has no slack).
    thread_local const bool leastSlack = ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
    (void)leastSlack;
    if (reading <= 0)
        return;
    // steady_clock is CLOCK_MONOTONIC; an absolute deadline does not drift when a signal
    // interrupts the sleep and it is taken up again.
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(reading / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(reading % 1'000'000'000);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace tambrix
