#pragma once

#include "platform/core/Clock.h"

namespace tambrix {

// The production Clock: std::chrono::steady_clock in nanoseconds (frequency 10^9), and a
// millisecond tick count taken from the same clock, wrapping at 2^32. Its sleep takes an absolute
// deadline on the same clock, with the thread's timer slack at its least.
class SteadyClock : public Clock {
public:
    std::int64_t Counter() override;
    std::int64_t CounterFrequency() override;
    std::uint32_t TickCount() override;
    void SleepUntilCounter(std::int64_t reading) override;
};

} // namespace tambrix
