#include "tests/support/VirtualClock.h"

#include <cmath>

namespace tambrix::test {

VirtualClock::VirtualClock(std::int64_t stepNanos, std::int64_t frequency)
    : step_(stepNanos), rate_(frequency), reportedFrequency_(frequency) {}

std::int64_t VirtualClock::CounterAt(std::int64_t nanos) const {
    // Whole seconds and the rest apart, so that large times and rates do not overflow.
    const std::int64_t seconds = nanos / kNanosPerSecond;
    const std::int64_t rest = nanos % kNanosPerSecond;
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

void VirtualClock::SetFrequency(std::int64_t frequency) {
    rate_ = frequency;
    reportedFrequency_ = frequency;
}

} // namespace tambrix::test
