#pragma once

#include <cstdint>

namespace tambrix {

// Time as the beat loop sees it: a high-resolution counter with its frequency, a millisecond tick
// count that wraps at 2^32, and a sleep that lets the processor go until a counter reading.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t Counter() = 0;
    virtual std::int64_t CounterFrequency() = 0;
    virtual std::uint32_t TickCount() = 0;
    // Sleeps until the counter has about reached `reading` (at once when it has). It may wake a
    // little early or late: the caller reads the counter afterwards and times nothing by it.
    virtual void SleepUntilCounter(std::int64_t reading) = 0;
};

// How far `later` is from `earlier`, in counts; counter readings are signed 64-bit and their
// difference wraps like the counter does.
inline std::int64_t CounterDifference(std::int64_t later, std::int64_t earlier) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) -
                                     static_cast<std::uint64_t>(earlier));
}

} // namespace tambrix
