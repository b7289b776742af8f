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
    return Move{step, true};
}

std::optional<MoveDetector::Move> MoveDetector::OnBlock(const Block& block, const LineFit& line) {
    const std::size_t count = line.Count();
    if (settling_) {
        // Everything before moves by what is left of the step, so that the drift stays. The
        // placement takes the rest slowly, like any wander.
        settling_ = false;
        if (line.Drawn() && count > 0)
            return Move{block.offset - line.MeanAt(block.frame, 0), false};
        return std::nullopt;
    }
    if (!line.Drawn() || count < clock::kMoveMinBlocks)
        return std::nullopt;
    // The newest block and the one before it off the line the same way, the line as the blocks
    // before those two draw it (the one before may have bent it already).
    const double limit =
        std::max(clock::kMoveSpreads * line.Spread(), clock::kMoveFloorSeconds * frequency_);
    const double off = block.offset - line.MeanAt(block.frame, 1);
    const Block& previous = line.Latest(0);
    const double before = previous.offset - line.MeanAt(previous.frame, 1);
    if (std::abs(off) > limit && std::abs(before) > clock::kMoveConfirmShare * limit &&
        (off > 0) == (before > 0))
        return Move{off, true};
    return std::nullopt;
}

} // namespace tambrix
