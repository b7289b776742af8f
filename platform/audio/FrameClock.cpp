#include "platform/audio/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

namespace {

// Every constant of the clock, with the reason for its value (docs/frame-clock.md tells more);
// the three that size its arrays (kBlockRoom, kBlocks, kRecentCallbacks) are in FrameClock.h.

// A callback entered less than this part of a buffer's span after the one before it belongs to
// the start-up burst, in which the device fills its whole buffer as fast as it can: those entry
// times say nothing about when frames are heard, so the burst is left out.
constexpr double kBurstGapBuffers = 0.5;

// Entries are averaged over blocks of this length: several rounds of the server's sawtooth
// (about 0.1-0.2 s here), short enough to see a moved stream within a second.
constexpr double kBlockSeconds = 0.5;
// A block with fewer usable callbacks than this (a stalled audio thread) is dropped.
constexpr std::size_t kMinBlockCallbacks = 4;
// Within a block, a callback further than this many robust standard deviations from the
// block's median (a held-up audio thread, the catch-up after it) is left out of its mean...
constexpr double kOutlierSpreads = 4.0;
// ...but never one closer than this: entries that scatter little must not be thrown out for it.
constexpr double kOutlierFloorSeconds = 0.002;
// The robust standard deviation is 1.4826 x the median absolute distance for normal scatter.
constexpr double kMadToSpread = 1.4826;

// The device's rate is the median slope between pairs of blocks at least this far apart; nearer
// pairs would let a block's noise (a few tenths of a ms) weigh too much. Until two blocks are
// this far apart the nominal rate holds.
constexpr double kRatePairSeconds = 1.0;
// The slope found is drawn towards the nominal rate while the blocks span little time: by
// s^2 / (s^2 + kRateSpanSeconds^2) of it is taken after s seconds (half after 1.5 s, 90 %
// after 4.5). Early slopes come from few, noisy blocks; this keeps them from tilting the first
// beats.
constexpr double kRateSpanSeconds = 1.5;
// A slope beyond this comes from bad data. Sound cards are within a fraction of a percent, but
// SDL's file-writing and dummy drivers run a few percent fast and must still be followed.
constexpr double kMaxRateError = 0.1;
// The line's phase is the mean of this many latest blocks (ten seconds), each carried to the
// newest one along the slope: their noise averages down to well under a tenth of a ms.
constexpr std::size_t kPhaseBlocks = 20;

// The stream moved (the device ran dry and resumed later) when the newest block lies further
// than kMoveSpreads block spreads (and kMoveFloorSeconds) off the line, and the block before it
// at least half that on the same side: at most a second and a half after the move. A smaller
// step is simply averaged in; a larger one would otherwise be taken for a change of rate.
constexpr double kMoveSpreads = 6.0;
constexpr double kMoveFloorSeconds = 0.0015;
// The share of that distance the block before must lie off the line on the same side: one stray
// block is no move, two in a row are.
constexpr double kMoveConfirmShare = 0.5;
// A move is looked for, and the blocks' spread taken, only once this many blocks draw the line:
// with fewer, a block's distance from it says nothing about a move.
constexpr std::size_t kMoveMinBlocks = 3;

// For this long after the burst the placement takes the estimate as it is: nothing is placed yet
// in practice (the device opens at start-up), and the first estimates move by milliseconds.
constexpr double kFreeSeconds = 0.25;
// Then, until this time, the placement follows the estimate by at most kLearningSlew (counter
// units per counter unit): 25 us between two beats at 120 per minute, while the clock learns.
constexpr double kLearningSeconds = 2.0;
constexpr double kLearningSlew = 50e-6;
// From then on by at most kSettledSlew: 5 us between two beats at 120 per minute, 1.5 us at
// 400. The estimate wanders by a fraction of a millisecond, so the placement stays close to it.
constexpr double kSettledSlew = 10e-6;
// When the median of the latest FrameClock::kRecentCallbacks entries (16, about 0.17 s) lies
// further than kJumpSeconds off the estimate, the stream moved by far more than the server's
// scatter (a long stall of the device), or it runs far off its nominal rate (SDL's file-writing
// driver runs a few percent fast): the estimate and the placement jump at once rather than wait for
// the blocks. The sawtooth's median strays a few ms at most, a held-up thread's catch-up less than
// half of these callbacks.
constexpr double kJumpSeconds = 0.015;
// The placement's rate follows the line's with this time constant, so that a new slope shows
// as a slow change of tempo and never as a jump between two beats.
constexpr double kRateFollowSeconds = 4.0;

double Median(double* first, std::size_t n) {
    std::nth_element(first, first + n / 2, first + n);
    return first[n / 2];
}

} // namespace

FrameClock::FrameClock(double counterFrequency, int rate, int bufferFrames)
    : frequency_(counterFrequency), nominalPeriod_(counterFrequency / std::max(rate, 1)),
      bufferSpan_(nominalPeriod_ * std::max(bufferFrames, 1)), period_(nominalPeriod_) {}

double FrameClock::Estimate(std::int64_t frame) const {
    if (haveLine_)
        return anchor_.offset + rate_ * (double(frame) - anchor_.frame) * nominalPeriod_;
    double sum = 0.0; // before the first block: the mean of the entries so far
    for (std::size_t i = 0; i < blockCount_; ++i)
        sum += blockOffsets_[i];
    return blockCount_ > 0 ? sum / double(blockCount_) : placement_;
}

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
        placement_ = offset;
        return;
    }
    if (inBurst_) {
        inBurst_ = false;
        usableFrom_ = double(frame);
        blockStart_ = double(frame);
    }

    if (blockCount_ < kBlockRoom) {
        blockOffsets_[blockCount_] = offset;
        blockFrames_[blockCount_] = double(frame);
        ++blockCount_;
    }
    const std::uint64_t followsBefore = follows_;
    if ((double(frame) - blockStart_) * nominalPeriod_ >= kBlockSeconds * frequency_) {
        CloseBlock();
        blockStart_ = double(frame);
    }

    // The latest callbacks far off the estimate, all together: the stream moved by more than
    // the blocks can wait for, or it runs far off its nominal rate.
    recent_[recentCount_++ % kRecentCallbacks] = offset;
    if (follows_ == followsBefore && haveLine_ && recentCount_ >= kRecentCallbacks) {
        std::array<double, kRecentCallbacks> latest = recent_;
        const double step = Median(latest.data(), latest.size()) - Estimate(frame);
        if (std::abs(step) > kJumpSeconds * frequency_) {
            const std::size_t count = std::min(blockTotal_, kBlocks);
            for (std::size_t i = 0; i < count; ++i)
                blocks_[i].offset += step;
            anchor_.offset += step;
            blockCount_ = 0; // the block being filled straddles the move
            blockStart_ = double(frame);
            // The step is known to a few ms only (the sawtooth's median): the next block settles
            // it by its average.
            settleStep_ = true;
            ++follows_;
        }
    }
    const double target = Estimate(frame);
    const double seconds = (double(frame) - usableFrom_) * nominalPeriod_ / frequency_;
    if (seconds < kFreeSeconds || follows_ != followsBefore) {
        placementRate_ = rate_;
        placement_ = target;
    } else {
        placementRate_ +=
            (rate_ - placementRate_) * std::min(1.0, span / (kRateFollowSeconds * frequency_));
        const double slew = (seconds < kLearningSeconds ? kLearningSlew : kSettledSlew) * span;
        placement_ += std::clamp(target - placement_, -slew, slew);
    }
    period_ = nominalPeriod_ * (1.0 + placementRate_);
}

void FrameClock::CloseBlock() {
    const std::size_t n = blockCount_;
    blockCount_ = 0;
    if (n < kMinBlockCallbacks)
        return;
    // The block's mean, leaving out what lies far off its median.
    std::array<double, kBlockRoom> distance{};
    std::copy_n(blockOffsets_.begin(), n, distance.begin());
    const double median = Median(distance.data(), n);
    for (std::size_t i = 0; i < n; ++i)
        distance[i] = std::abs(blockOffsets_[i] - median);
    const double spread = kMadToSpread * Median(distance.data(), n);
    const double limit = std::max(kOutlierSpreads * spread, kOutlierFloorSeconds * frequency_);
    Block block;
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::abs(blockOffsets_[i] - median) > limit)
            continue;
        block.offset += blockOffsets_[i];
        block.frame += blockFrames_[i];
        ++used;
    }
    block.offset /= double(used);
    block.frame /= double(used);

    const std::size_t count = std::min(blockTotal_, kBlocks);
    const auto at = [&](std::size_t i) -> Block& { // i-th latest block, 0 the newest
        return blocks_[(blockTotal_ - 1 - i) % kBlocks];
    };
    // A stream that moved: the newest block and the one before it off the line the same way,
    // the line as the blocks before those two draw it (the one before may have bent it already).
    bool moved = false;
    if (settleStep_) {
        // The first block after a jump: everything before it moves by what is left of the step,
        // so that the slope stays. The placement takes the rest slowly, like any wander.
        settleStep_ = false;
        if (haveLine_ && count > 0) {
            const double rest = block.offset - PhaseAt(block.frame, 0);
            for (std::size_t i = 0; i < count; ++i)
                at(i).offset += rest;
        }
    } else if (haveLine_ && count >= kMoveMinBlocks) {
        const double limitMove =
            std::max(kMoveSpreads * blockSpread_, kMoveFloorSeconds * frequency_);
        const double off = block.offset - PhaseAt(block.frame, 1);
        const double before = at(0).offset - PhaseAt(at(0).frame, 1);
        if (std::abs(off) > limitMove && std::abs(before) > kMoveConfirmShare * limitMove &&
            (off > 0) == (before > 0)) {
            // Everything before moves along with the stream: the slope learnt so far stays,
            // only the phase changes.
            for (std::size_t i = 0; i < count; ++i)
                at(i).offset += off;
            ++follows_;
            moved = true;
        }
    }
    if (moved) // the block before holds callbacks from either side of the move: it goes
        blocks_[(blockTotal_ - 1) % kBlocks] = block;
    else
        blocks_[blockTotal_++ % kBlocks] = block;
    const std::size_t total = std::min(blockTotal_, kBlocks);

    // The slope: the median of the slopes between blocks far enough apart.
    std::size_t pairs = 0;
    const double minApart = kRatePairSeconds * frequency_ / nominalPeriod_;
    for (std::size_t i = 0; i < total; ++i)
        for (std::size_t j = i + 1; j < total; ++j) {
            const Block& newer = at(i);
            const Block& older = at(j);
            const double apart = newer.frame - older.frame;
            if (apart >= minApart)
                slopes_[pairs++] = (newer.offset - older.offset) / (apart * nominalPeriod_);
        }
    // Drawn towards the nominal rate while the blocks span little time.
    const double spanned = (at(0).frame - at(total - 1).frame) * nominalPeriod_ / frequency_;
    const double weight =
        spanned * spanned / (spanned * spanned + kRateSpanSeconds * kRateSpanSeconds);
    rate_ = pairs > 0
                ? weight * std::clamp(Median(slopes_.data(), pairs), -kMaxRateError, kMaxRateError)
                : 0.0;
    // The phase: the latest blocks carried along the slope to the newest one, leaving the newest
    // itself out: if it is the first one after a move, it must not bend the line before the move
    // is known.
    anchor_ = Block{at(0).frame, PhaseAt(at(0).frame, total > 1 ? 1 : 0)};
    haveLine_ = true;
    // How far blocks scatter about the line.
    for (std::size_t i = 0; i < total; ++i)
        residuals_[i] = std::abs(at(i).offset - Estimate(std::int64_t(std::llround(at(i).frame))));
    blockSpread_ = total >= kMoveMinBlocks ? kMadToSpread * Median(residuals_.data(), total) : 0.0;
}

double FrameClock::PhaseAt(double frame, std::size_t skip) const {
    const std::size_t total = std::min(blockTotal_, kBlocks);
    const std::size_t last = std::min(total, skip + kPhaseBlocks);
    double sum = 0.0;
    for (std::size_t i = skip; i < last; ++i) {
        const Block& b = blocks_[(blockTotal_ - 1 - i) % kBlocks];
        sum += b.offset + rate_ * (frame - b.frame) * nominalPeriod_;
    }
    return last > skip ? sum / double(last - skip) : 0.0;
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
