#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tambrix {

// Whether a stream's callbacks keep its nominal pace: over their latest kSteadySpanSeconds of
// frames (at least kSteadyIntervals callbacks' worth), their entries advanced as far as those
// frames last, within kSteadyPaceShare of that and kSteadyScatterSeconds. The frame clock's
// start-up burst lasts until they do (FrameClock).
class FrameClockPace {
public:
    FrameClockPace(double counterFrequency, double nominalPeriod);

    // A callback entered at `entry` for `frame`: whether the callbacks up to it kept the pace,
    // or too few are known yet to tell.
    enum class Pace { Unknown, Kept, Off };
    Pace Check(std::int64_t entry, std::int64_t frame);

private:
    struct Callback {
        std::int64_t entry, frame;
    };
    // Enough for the span at buffers of 64 frames and 48 kHz.
    static constexpr std::size_t kRoom = 128;

    double nominalPeriod_;
    double spanFrames_;
    double scatter_;                       // counter units
    std::array<Callback, kRoom> recent_{}; // a ring
    std::size_t count_ = 0;
};

} // namespace tambrix
