/*
 * Maps frame numbers to counter readings and back along a straight line anchored at the last frame
 * advanced to. Advance moves that anchor and returns a span in counter units, the unit in which
 * Follow limits its steps; Jump has no such limit. Both conversions read the same state, so each
 * undoes the other.
 */
#include "audio/Placement.h"

#include "audio/FrameClockConstants.h"

#include <algorithm>

namespace tambrix {

Placement::Placement(double counterFrequency, double nominalPeriod)
    : frequency_(counterFrequency), nominalPeriod_(nominalPeriod), period_(nominalPeriod) {}

double Placement::Advance(std::int64_t frame) {
    // With a nominal period of 1000 and a drift of 0.001, 100 frames add 100 to the offset. frame_
    // must still hold the old anchor here.
    offset_ += double(frame - frame_) * (period_ - nominalPeriod_);
    const double span = double(frame - frame_) * nominalPeriod_;
    frame_ = frame;
    return span;
}

void Placement::Jump(double offset, double drift) {
    offset_ = offset;
    drift_ = drift;
    period_ = nominalPeriod_ * (1.0 + drift_);
}

void Placement::Follow(double offset, double drift, double span, double slew) {
    drift_ += (drift - drift_) * std::min(1.0, span / (clock::kDriftFollowSeconds * frequency_));
    offset_ += std::clamp(offset - offset_, -slew * span, slew * span);
    period_ = nominalPeriod_ * (1.0 + drift_);
}

double Placement::ReadingOfFrame(std::int64_t origin, std::int64_t frame) const {
    return double(origin) + double(frame_) * nominalPeriod_ + offset_ +
           double(frame - frame_) * period_;
}

double Placement::FrameOfReading(std::int64_t origin, double reading) const {
    const double base = double(origin) + double(frame_) * nominalPeriod_ + offset_;
    return double(frame_) + (reading - base) / period_;
}

} // namespace tambrix
