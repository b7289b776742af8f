#pragma once

#include <cstdint>

namespace tambrix {

// Time as the beat loop sees it: a high-resolution counter with its frequency, and a
// millisecond tick count that wraps at 2^32.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t Counter() = 0;
    virtual std::int64_t CounterFrequency() = 0;
    virtual std::uint32_t TickCount() = 0;
};

} // namespace tambrix
