#pragma once

#include "platform/core/Clock.h"

namespace tambrix {

// The production Clock, in nanoseconds (frequency 10^9) on every system, so that a reading means
// the same in the beat log and the benchmarks wherever it was taken; and a millisecond tick
// count that wraps at 2^32. On Linux: CLOCK_MONOTONIC (steady_clock), the tick count from the
// same clock, and a sleep to an absolute deadline with the thread's timer slack at its least. On
// Windows: the performance counter scaled exactly to nanoseconds, GetTickCount, and a sleep on
// the thread's own high-resolution waitable timer.
class SteadyClock : public Clock {
public:
    std::int64_t Counter() override;
    std::int64_t CounterFrequency() override;
    std::uint32_t TickCount() override;
    void SleepUntilCounter(std::int64_t reading) override;
};

} // namespace tambrix
