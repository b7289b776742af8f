/*
 * Judges pace by comparing how far the entries advanced with how long the frames between them
 * last, over a ring that takes in each callback before it is judged.
 */
#include "audio/FrameClockPace.h"

#include "audio/FrameClockConstants.h"

#include <cmath>

namespace tambrix {

FrameClockPace::FrameClockPace(double counterFrequency, double nominalPeriod)
    : nominalPeriod_(nominalPeriod),
      spanFrames_(clock::kSteadySpanSeconds * counterFrequency / nominalPeriod),
      scatter_(clock::kSteadyScatterSeconds * counterFrequency) {}

FrameClockPace::Pace FrameClockPace::Check(std::int64_t entry, std::int64_t frame) {
    recent_[count_++ % kRoom] = Callback{entry, frame};
    const std::size_t kept = count_ < kRoom ? count_ : kRoom;
    if (kept <= clock::kSteadyIntervals)
        return Pace::Unknown;
    // From the newest callback at least the span before this one, or the oldest one kept.
    std::size_t back = clock::kSteadyIntervals;
    // At 48 kHz the span is 4800 frames, so 512-frame callbacks are compared 10 back, over 5120
    // frames.
    while (back + 1 < kept &&
           double(frame - recent_[(count_ - 1 - back) % kRoom].frame) < spanFrames_)
        ++back;
    const Callback& from = recent_[(count_ - 1 - back) % kRoom];
    const double lasted = double(frame - from.frame) * nominalPeriod_;
    // Those 5120 frames last 106.7 ms, which allows 26.3 ms either way: entries 85 ms apart pass,
    // 75 ms do not.
    return std::abs(double(entry - from.entry) - lasted) <=
                   clock::kSteadyPaceShare * lasted + scatter_
               ? Pace::Kept
               : Pace::Off;
}

} // namespace tambrix
