/*
 * Simulates time as one nanosecond count that the clock's readings, sleeps and Advance() move on.
 * Counter readings are derived from it at the current rate, and TimeOfCounter() inverts that, so a
 * sleep wakes at the exact nanosecond its target is reached.
 */
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <cmath>

namespace tambrix::test {

VirtualClock::VirtualClock(std::int64_t stepNanos, std::int64_t frequency)
    : step_(stepNanos), rate_(frequency), reportedFrequency_(frequency) {}

std::int64_t VirtualClock::CounterAt(std::int64_t nanos) const {
    // Whole seconds and the rest apart, so that large times and rates do not overflow.
    const std::int64_t seconds = nanos / kNanosPerSecond;
    const std::int64_t rest = nanos % kNanosPerSecond;
    // The fraction is cut off: at 3 counts per second, 2.5 s gives 2 * 3 + 1 = 7.
    return seconds * rate_ +
           static_cast<std::int64_t>(static_cast<long double>(rest) * rate_ / kNanosPerSecond);
}

std::int64_t VirtualClock::CountsIn(double seconds) const {
    return std::llround(static_cast<long double>(seconds) * rate_);
}

std::int64_t VirtualClock::Counter() {
    const std::int64_t reading = CounterAt(now_);
    now_ += step_;
    return reading;
}

std::uint32_t VirtualClock::TickCount() {
    const auto ticks =
        static_cast<std::uint32_t>(tickBase_ + static_cast<std::uint64_t>(now_ / 1'000'000));
    now_ += step_;
    return ticks;
}

std::int64_t VirtualClock::TimeOfCounter(std::int64_t reading) const {
    // A counter that does not advance might never reach the target, so the loops below would not
    // end.
    if (rate_ <= 0)
        return now_;
    // From the estimate by division, step to the exact first nanosecond (CounterAt truncates).
    std::int64_t time =
        static_cast<std::int64_t>(static_cast<long double>(reading) * kNanosPerSecond / rate_);
    while (time > 0 && CounterAt(time - 1) >= reading)
        --time;
    // At 3 counts per second, reading 7 is estimated at 2333333333 ns, where the counter still
    // shows 6; one step up gives 2333333334.
    while (CounterAt(time) < reading)
        ++time;
    return time;
}

void VirtualClock::SleepUntilCounter(std::int64_t reading) {
    sleepTargets_.push_back(reading);
    now_ = std::max(now_, TimeOfCounter(reading));
}

void VirtualClock::SetFrequency(std::int64_t frequency) {
    rate_ = frequency;
    reportedFrequency_ = frequency;
}

} // namespace tambrix::test
