#include "audio/MoveDetector.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

std::optional<MoveDetector::Move> MoveDetector::OnCallback(double offset, const LineFit& line,
                                                           double lineAt, bool mayMove) {
    recent_[recentCount_++ % clock::kRecentCallbacks] = offset;
    if (!mayMove || !line.Drawn() || recentCount_ < clock::kRecentCallbacks)
        return std::nullopt;
    std::array<double, clock::kRecentCallbacks> latest = recent_;
    const double step = MedianOf(latest.data(), latest.size()) - lineAt;
    if (std::abs(step) <= clock::kFarMoveSeconds * frequency_)
        return std::nullopt;
    settling_ = true;
    blockCount_ = 0; // the blocks before lie on the other side of the move
    return Move{step, 0};
}

std::optional<double> MoveDetector::Settle(const Block& block, const LineFit& line) {
    if (!settling_)
        return std::nullopt;
    // Everything before moves by what is left of the step, so that the drift stays. The placement
    // takes the rest slowly, like any wander.
    settling_ = false;
    if (!line.Drawn() || line.Count() == 0)
        return std::nullopt;
    return block.offset - line.WithoutNewest(block.frame, 0);
}

std::optional<MoveDetector::Move> MoveDetector::OnBlock(const Block& block, const LineFit& line) {
    // The newest kMoveBlocks blocks, this one last.
    if (blockCount_ == blocks_.size()) {
        std::rotate(blocks_.begin(), blocks_.begin() + 1, blocks_.end());
        std::rotate(spreads_.begin(), spreads_.begin() + 1, spreads_.end());
        std::rotate(drifts_.begin(), drifts_.begin() + 1, drifts_.end());
    } else {
        ++blockCount_;
    }
    blocks_[blockCount_ - 1] = block;
    spreads_[blockCount_ - 1] = line.Spread();
    drifts_[blockCount_ - 1] = line.Drift();
    if (blockCount_ < clock::kMoveBlocks || !line.Drawn() ||
        line.Count() < clock::kMoveMinBlocks + clock::kMoveBlocks - 1)
        return std::nullopt;

    // Each block's distance from the line as the blocks before all of them draw it, so that those
    // of them already in the line do not bend it towards themselves. A young line's drift comes
    // from so few blocks that these tilt it towards themselves too (a step looks like a drift):
    // there the drift is the one from before them.
    const std::size_t inLine = clock::kMoveBlocks - 1;
    const bool young = line.SpannedSeconds() < clock::kYoungLineSeconds;
    const double drift = young ? drifts_.front() : line.Drift();
    std::array<double, clock::kMoveBlocks> off{};
    for (std::size_t i = 0; i < clock::kMoveBlocks; ++i)
        off[i] = blocks_[i].offset - line.WithoutNewest(blocks_[i].frame, inLine, drift);

    // How far the blocks scattered before the oldest of these came.
    const double limit =
        std::max(clock::kMoveSpreads * spreads_.front(),
                 (young ? clock::kYoungMoveFloorSeconds : clock::kMoveFloorSeconds) * frequency_);
    // The oldest may straddle the move and lie only part of the way; the others lie beyond it,
    // all on the same side, and level with one another.
    const bool later = off.back() > 0;
    if (std::abs(off.front()) <= clock::kMoveStraddleShare * limit || (off.front() > 0) != later)
        return std::nullopt;
    double least = off[1], most = off[1], sum = 0.0;
    for (std::size_t i = 1; i < clock::kMoveBlocks; ++i) {
        if (std::abs(off[i]) <= limit || (off[i] > 0) != later)
            return std::nullopt;
        least = std::min(least, off[i]);
        most = std::max(most, off[i]);
        sum += off[i];
    }
    if (most - least > clock::kMoveLevelShare * limit)
        return std::nullopt;
    blockCount_ = 0;
    return Move{sum / double(clock::kMoveBlocks - 1), inLine};
}

} // namespace tambrix
