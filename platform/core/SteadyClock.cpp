/*
 * Reads one monotonic clock in two units, so changes to the system's time of day move neither
 * reading.
 */
#include "platform/core/SteadyClock.h"

#include <chrono>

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
    // Counter() is in nanoseconds, so the two must change together.
    return 1'000'000'000;
}

std::uint32_t SteadyClock::TickCount() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
            .count();
    // Keeps the low 32 bits: after 4294967295 ms the count goes on at 0.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

} // namespace tambrix
