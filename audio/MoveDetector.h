#pragma once

#include "audio/CallbackBlock.h"
#include "audio/FrameClockConstants.h"
#include "audio/LineFit.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tambrix {

// Tells that the stream moved as a whole (the device ran dry and resumed later, or it runs far
// off its nominal rate), and by how much, so that the line can follow without taking the step for
// a change of drift.
//
// It looks at two scales. A far move (more than kFarMoveSeconds) shows in the median of the
// latest callbacks at once: the line moves by that median's distance, known to a few ms (the
// sawtooth's median), and the next block settles the rest. A near move shows only in the blocks:
// the newest block and the one before it off the line on the same side, further than the blocks
// scatter. A step smaller than both is no move: the line simply averages it in.
class MoveDetector {
public:
    // What to do with the line.
    struct Move {
        double step = 0.0;
        // True: a move; the block that straddles it takes the newest block's place. False: what
        // is left of a far move, settled by the first block after it.
        bool counted = true;
    };

    explicit MoveDetector(double counterFrequency) : frequency_(counterFrequency) {}

    // A callback's offset, and the line's offset at its frame when there is a line. `mayMove`
    // is false when the line already moved at this callback.
    std::optional<Move> OnCallback(double offset, const LineFit& line, double lineAt, bool mayMove);
    // A block that closed, before it joins the line.
    std::optional<Move> OnBlock(const Block& block, const LineFit& line);

private:
    double frequency_;
    std::array<double, clock::kRecentCallbacks> recent_{};
    std::size_t recentCount_ = 0;
    bool settling_ = false; // a far move's step waits for the next block to settle it
};

} // namespace tambrix
