/*
 * Boils a run of frame and offset pairs down to one average point that stray values hardly move.
 * Restart sets the first frame, Add gathers pairs, Full judges the span by frames elapsed rather
 * than by pairs held, and Close yields the mean and empties the block. Close leaves the start
 * frame alone, so Restart must follow before Full can measure the next block.
 */
#include "audio/CallbackBlock.h"

#include "audio/FrameClockConstants.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

double MedianOf(double* first, std::size_t n) {
    // For an even n this is the upper of the two middle values, always an element of the input.
    std::nth_element(first, first + n / 2, first + n);
    return first[n / 2];
}

CallbackBlock::CallbackBlock(double counterFrequency, double nominalPeriod)
    : frequency_(counterFrequency), nominalPeriod_(nominalPeriod) {}

void CallbackBlock::Restart(std::int64_t frame) {
    count_ = 0;
    start_ = double(frame);
}

void CallbackBlock::Add(std::int64_t frame, double offset) {
    if (count_ == kRoom)
        return;
    offsets_[count_] = offset;
    frames_[count_] = double(frame);
    ++count_;
}

bool CallbackBlock::Full(std::int64_t frame) const {
    return (double(frame) - start_) * nominalPeriod_ >= clock::kBlockSeconds * frequency_;
}

std::optional<double> CallbackBlock::RunningMean() const {
    if (count_ == 0)
        return std::nullopt;
    double sum = 0.0;
    for (std::size_t i = 0; i < count_; ++i)
        sum += offsets_[i];
    return sum / double(count_);
}

std::optional<Block> CallbackBlock::Close() {
    const std::size_t n = count_;
    count_ = 0;
    if (n < clock::kMinBlockCallbacks)
        return std::nullopt;
    std::array<double, kRoom> distance{};
    std::copy_n(offsets_.begin(), n, distance.begin());
    const double median = MedianOf(distance.data(), n);
    // Offsets 10, 11, 12 and 90 have median 12, distances 2, 1, 0 and 78, and so a median distance
    // of 2: one late callback barely widens the spread.
    for (std::size_t i = 0; i < n; ++i)
        distance[i] = std::abs(offsets_[i] - median);
    const double spread = clock::kMadToSpread * MedianOf(distance.data(), n);
    const double limit =
        std::max(clock::kOutlierSpreads * spread, clock::kOutlierFloorSeconds * frequency_);
    Block block;
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::abs(offsets_[i] - median) > limit)
            continue;
        block.offset += offsets_[i];
        block.frame += frames_[i];
        ++used;
    }
    // The median is itself one of the offsets, at distance zero, so at least one callback was
    // used.
    block.offset /= double(used);
    block.frame /= double(used);
    return block;
}

} // namespace tambrix
