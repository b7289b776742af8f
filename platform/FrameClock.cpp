#include "platform/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

namespace {

// Every constant of the clock, with the reason for its value. Times are in seconds, rates are
// relative to the nominal frame rate.

// A callback entered less than this part of a buffer's span after the one before it belongs to
// the start-up burst, in which the device fills its whole buffer as fast as it can: those entry
// times say nothing about when frames are heard, so the burst is left out of the fit.
constexpr double kBurstGapBuffers = 0.5;

// Below this many points the spread of the entries is not yet known: no callback is left out.
constexpr std::size_t kRobustMinPoints = 16;
// A callback further off the fit than this many robust standard deviations (a held-up audio
// thread, the catch-up after it) is left out of the fit...
constexpr double kOutlierSpreads = 4.0;
// ...but never one closer than this: entries that scatter little must not be thrown out for it.
constexpr double kOutlierFloorSeconds = 0.002;
// The robust standard deviation is 1.4826 x the median absolute distance for normal scatter.
constexpr double kMadToSpread = 1.4826;
// The spread is never taken below this, so that the rate's prior keeps a weight.
constexpr double kMinSpreadSeconds = 0.0001;

// The device's rate against the counter is taken to lie within about this of the nominal one (a
// sound card's crystal is good to some tens of ppm; a null sink runs on the counter's own clock).
// It is the prior of the fit's slope: with a few seconds of scattered entries the slope would be
// guessed far worse than this, so the nominal rate holds until the data outweigh it.
constexpr double kRatePrior = 100e-6;
// No device is this far off; a slope beyond it comes from bad data.
constexpr double kMaxRateError = 0.005;

// The stream itself moved (the device ran dry and resumed later) when the median distance of the
// latest kMoveCallbacks callbacks from the fit lies beyond kMoveSpreads robust standard
// deviations (and beyond the outlier floor): about a quarter of a second at 512 frames and
// 48 kHz, longer than the catch-up after any stall that the device's buffer survives. The median
// ignores the single late callbacks and the pairs that the server asks for.
constexpr std::size_t kMoveCallbacks = 24;
constexpr double kMoveSpreads = 2.0;

// For this long after the burst the placement takes the fit as it is: nothing is placed yet in
// practice (the device opens at start-up), and the first estimates move by milliseconds.
constexpr double kFreeSeconds = 0.25;
// Then, until this time, the placement follows the fit by at most kLearningSlew (counter units
// per counter unit): 50 us between two beats at 120 per minute, while the fit still learns.
constexpr double kLearningSeconds = 2.0;
constexpr double kLearningSlew = 100e-6;
// From then on by at most kSettledSlew: 10 us between two beats at 120 per minute, 3 us at 400.
// The fit's wander is a fraction of a millisecond, so the placement stays close to it.
constexpr double kSettledSlew = 20e-6;

double Median(double* first, std::size_t n) {
    std::nth_element(first, first + n / 2, first + n);
    return first[n / 2];
}

} // namespace

FrameClock::FrameClock(double counterFrequency, int rate, int bufferFrames)
    : frequency_(counterFrequency), nominalPeriod_(counterFrequency / std::max(rate, 1)),
      bufferSpan_(nominalPeriod_ * std::max(bufferFrames, 1)), period_(nominalPeriod_) {}

void FrameClock::Update(std::int64_t entry, std::int64_t frame) {
    // The placement moves on to this buffer at its own period.
    placement_ += double(frame - placementFrame_) * (period_ - nominalPeriod_);
    const double span = double(frame - placementFrame_) * nominalPeriod_;
    placementFrame_ = frame;

    const bool first = !started_;
    if (first) {
        started_ = true;
        origin_ = entry;
    }
    const double offset = double(entry - origin_) - double(frame) * nominalPeriod_;
    const bool burstGoesOn =
        first || (inBurst_ && double(entry - lastEntry_) < kBurstGapBuffers * bufferSpan_);
    lastEntry_ = entry;
    if (burstGoesOn) {
        // Until the burst ends, the best estimate is the latest entry itself.
        intercept_ = fitAtLatest_ = placement_ = offset;
        latestFrame_ = frame;
        return;
    }
    if (inBurst_) {
        inBurst_ = false;
        firstUsable_ = frame;
        count_ = 0;
    }

    points_[count_ % kCapacity] = Point{frame, offset};
    ++count_;
    const std::uint64_t followsBefore = follows_;
    Fit(frame);
    period_ = nominalPeriod_ * (1.0 + rate_);

    const double seconds = double(frame - firstUsable_) * nominalPeriod_ / frequency_;
    if (seconds < kFreeSeconds || follows_ != followsBefore) {
        placement_ = fitAtLatest_;
    } else {
        const double slew = (seconds < kLearningSeconds ? kLearningSlew : kSettledSlew) * span;
        placement_ += std::clamp(fitAtLatest_ - placement_, -slew, slew);
    }
}

void FrameClock::Fit(std::int64_t latestFrame) {
    const std::size_t n = std::min(count_, kCapacity);
    const std::size_t newest = count_ - 1;
    const auto at = [&](std::size_t age) -> Point& { return points_[(newest - age) % kCapacity]; };
    const auto lineAt = [&](std::int64_t frame) {
        return intercept_ + rate_ * double(frame - latestFrame_) * nominalPeriod_;
    };
    if (n == 1) {
        intercept_ = fitAtLatest_ = at(0).offset;
        rate_ = 0.0;
        latestFrame_ = latestFrame;
        return;
    }

    // How far the entries scatter about the fit so far, and what lies too far off it.
    double limit = INFINITY;
    if (n >= kRobustMinPoints) {
        for (std::size_t age = 0; age < n; ++age)
            scratch_[age] = std::abs(at(age).offset - lineAt(at(age).frame));
        spread_ =
            std::max(kMadToSpread * Median(scratch_.data(), n), kMinSpreadSeconds * frequency_);
        limit = std::max(kOutlierSpreads * spread_, kOutlierFloorSeconds * frequency_);
        double shift = 0.0;
        if (StreamMoved(std::max(kMoveSpreads * spread_, kOutlierFloorSeconds * frequency_),
                        shift)) {
            // Everything before the move is kept, moved along with the stream: the slope learnt
            // so far stays, only the phase changes.
            for (std::size_t age = kMoveCallbacks; age < n; ++age)
                at(age).offset += shift;
            intercept_ += shift;
            ++follows_;
        }
    } else {
        spread_ = std::max(spread_, kMinSpreadSeconds * frequency_);
    }

    // Least squares through the points within the limit, the slope drawn towards the nominal
    // rate by its prior (a ridge of weight spread^2 / prior^2).
    double sumWeight = 0, sumX = 0, sumY = 0;
    for (std::size_t age = 0; age < n; ++age) {
        const Point& p = at(age);
        if (std::abs(p.offset - lineAt(p.frame)) > limit)
            continue;
        sumWeight += 1.0;
        sumX += double(p.frame - latestFrame) * nominalPeriod_;
        sumY += p.offset;
    }
    if (sumWeight == 0.0) { // nothing usable: the fit carries on as it was
        intercept_ = fitAtLatest_ = lineAt(latestFrame);
        latestFrame_ = latestFrame;
        return;
    }
    const double meanX = sumX / sumWeight, meanY = sumY / sumWeight;
    double sxx = 0, sxy = 0;
    for (std::size_t age = 0; age < n; ++age) {
        const Point& p = at(age);
        if (std::abs(p.offset - lineAt(p.frame)) > limit)
            continue;
        const double x = double(p.frame - latestFrame) * nominalPeriod_ - meanX;
        sxx += x * x;
        sxy += x * (p.offset - meanY);
    }
    const double ridge = (spread_ * spread_) / (kRatePrior * kRatePrior);
    rate_ = std::clamp(sxy / (sxx + ridge), -kMaxRateError, kMaxRateError);
    intercept_ = fitAtLatest_ = meanY - rate_ * meanX;
    latestFrame_ = latestFrame;
}

bool FrameClock::StreamMoved(double limit, double& shift) const {
    const std::size_t n = std::min(count_, kCapacity);
    if (n <= kMoveCallbacks)
        return false;
    const std::size_t newest = count_ - 1;
    std::array<double, kMoveCallbacks> off{};
    for (std::size_t age = 0; age < kMoveCallbacks; ++age) {
        const Point& p = points_[(newest - age) % kCapacity];
        off[age] = p.offset - (intercept_ + rate_ * double(p.frame - latestFrame_) * nominalPeriod_);
    }
    shift = Median(off.data(), off.size());
    return std::abs(shift) > limit;
}

double FrameClock::ReadingOfFrame(std::int64_t frame) const {
    return double(origin_) + double(placementFrame_) * nominalPeriod_ + placement_ +
           double(frame - placementFrame_) * period_;
}

double FrameClock::FrameOfReading(double reading) const {
    const double base = double(origin_) + double(placementFrame_) * nominalPeriod_ + placement_;
    return double(placementFrame_) + (reading - base) / period_;
}

} // namespace tambrix
