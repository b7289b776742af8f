#include "platform/core/SteadyClock.h"

#include "platform/core/posix/TimerSlack.h"

#include <cerrno>
#include <chrono>
#include <ctime>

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
    // The poll's last stretch is only a little longer than the least a sleep can ask for.
    thread_local const bool leastSlack = AskLeastTimerSlack();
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
