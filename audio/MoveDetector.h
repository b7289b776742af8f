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
// a change of drift; and tells nothing for callbacks that merely came late.
//
// It looks at two scales. A far move (more than kFarMoveSeconds) shows in the median of the
// latest callbacks at once: the line moves by that median's distance, known to a few ms (the
// sawtooth's median), and the first block after it settles the rest. A near move shows only in
// the blocks: kMoveBlocks blocks in a row off the line on the same side, further than the blocks
// scatter, and level with one another, as a step is. Callbacks that come late because the audio
// thread's processor woke late scatter, now more, now less, and are over within a block or two:
// they make no move. A step smaller than that is no move either: the line simply averages it in.
class MoveDetector {
public:
    // The stream moved by `step`: every block of the line but the `after` newest (which already lie
    // beyond the move) moves by it.
    struct Move {
        double step = 0.0;
        std::size_t after = 0;
    };

    explicit MoveDetector(double counterFrequency) : frequency_(counterFrequency) {}

    // A callback's offset, and the line's offset at its frame when there is a line. `mayMove`
    // is false when the line already moved at this callback.
    std::optional<Move> OnCallback(double offset, const LineFit& line, double lineAt, bool mayMove);
    // What is left of a far move's step, as the first block closed after it shows it: every block
    // moves by that much. Nothing when no far move waits to be settled.
    std::optional<double> Settle(const Block& block, const LineFit& line);
    // A block that closed, before it joins the line.
    std::optional<Move> OnBlock(const Block& block, const LineFit& line);

private:
    double frequency_;
    std::array<double, clock::kRecentCallbacks> recent_{};
    std::size_t recentCount_ = 0;
    bool settling_ = false; // a far move's step waits for the next block to settle it
    // The latest blocks, newest last: those that may lie beyond a move; and how far the line's
    // blocks scattered, and its drift, as each came, so that those beyond a move neither widen
    // their own limit nor tilt the line they are judged against (a young line takes a step for
    // a drift).
    std::array<Block, clock::kMoveBlocks> blocks_{};
    std::array<double, clock::kMoveBlocks> spreads_{};
    std::array<double, clock::kMoveBlocks> drifts_{};
    std::size_t blockCount_ = 0;
};

} // namespace tambrix
