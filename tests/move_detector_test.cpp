// The move detector on its own, fed the blocks that a stream draws: a stream that moved as a whole
// is told apart from callbacks that came late because the audio thread's processor woke late.
#include "audio/LineFit.h"
#include "audio/MoveDetector.h"
#include "tests/support/BlockUnits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tambrix {
namespace {

using namespace test;

struct Outcome {
    int movedAtBlock = -1; // of the blocks after the steady ones
    double step = 0.0;     // ms
};

// Twenty steady blocks (ten seconds, scattering by 0.1 ms), then `blocks` (ms off the steady line),
// each shown to the detector as it closes and then added to the line as the frame clock does.
Outcome Detect(const std::vector<double>& blocks) {
    LineFit line(kFrequency, kNominalPeriod);
    MoveDetector detector(kFrequency);
    Outcome outcome;
    std::vector<double> offsets;
    for (int i = 0; i < 20; ++i)
        offsets.push_back(i % 2 == 0 ? 0.1 : -0.1);
    offsets.insert(offsets.end(), blocks.begin(), blocks.end());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const Block block{double(i) * kBlockFrames, offsets[i] * kMs};
        if (const auto move = detector.OnBlock(block, line)) {
            if (outcome.movedAtBlock < 0) {
                outcome.movedAtBlock = int(i) - 20;
                outcome.step = move->step / kMs;
            }
            line.Shift(move->step, move->after);
        }
        line.Add(block);
    }
    return outcome;
}

TEST(MoveDetector, FollowsAStepThatHoldsAndNotLateWakeUps) {
    const struct {
        const char* name;
        std::vector<double> blocks;
        int movedAtBlock;
        double step;
    } cases[] = {
        {"a steady stream", {0.1, -0.1, 0.1, -0.1, 0.1, -0.1}, -1, 0},
        {"one block of late wake-ups", {3.0, 0.1, -0.1, 0.1, -0.1}, -1, 0},
        {"a second of late wake-ups", {2.0, 2.0, 0.1, -0.1, 0.1, -0.1}, -1, 0},
        {"two seconds of late wake-ups, now more, now less",
         {2.0, 4.0, 1.7, 3.5, 0.1, -0.1},
         -1,
         0},
        {"a stall of 25 ms once, caught up in the block", {1.2, 0.1, -0.1, 0.1}, -1, 0},
        {"a step of 1 ms: averaged in", {0.5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, -1, 0},
        {"a step of 5 ms", {2.5, 5.0, 5.0, 5.0, 5.0}, 3, 5.0},
        {"a step of -5 ms", {-2.5, -5.0, -5.0, -5.0, -5.0}, 3, -5.0},
        {"a step of 5 ms with the blocks' scatter", {2.4, 5.2, 4.9, 5.1, 5.0}, 3, 5.067},
        {"a step that begins at a block's start", {5.0, 5.0, 5.0, 5.0, 5.0}, 3, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Detect(c.blocks);
        EXPECT_EQ(outcome.movedAtBlock, c.movedAtBlock);
        if (c.movedAtBlock >= 0) {
            EXPECT_NEAR(outcome.step, c.step, 0.1);
        }
    }
}

// After a move the line lies on the blocks beyond it: the next blocks are no move again.
TEST(MoveDetector, AStepIsFollowedOnce) {
    std::vector<double> blocks(30, 5.0);
    blocks.front() = 2.5;
    const Outcome outcome = Detect(blocks);
    EXPECT_EQ(outcome.movedAtBlock, 3);
    LineFit line(kFrequency, kNominalPeriod);
    MoveDetector detector(kFrequency);
    int moves = 0;
    for (int i = 0; i < 60; ++i) {
        const Block block{double(i) * kBlockFrames, (i < 20 ? 0.0 : 5.0) * kMs};
        if (const auto move = detector.OnBlock(block, line)) {
            ++moves;
            line.Shift(move->step, move->after);
        }
        line.Add(block);
    }
    EXPECT_EQ(moves, 1);
    EXPECT_NEAR(line.At(59 * kBlockFrames) / kMs, 5.0, 0.05);
}

// A far move shows in the latest callbacks at once; the first block after it settles the rest.
TEST(MoveDetector, AFarMoveAtOnceThenSettledByTheNextBlock) {
    LineFit line(kFrequency, kNominalPeriod);
    MoveDetector detector(kFrequency);
    for (int i = 0; i < 20; ++i)
        line.Add(Block{double(i) * kBlockFrames, 0.0});
    std::optional<MoveDetector::Move> far;
    for (int k = 0; k < 16 && !far; ++k)
        far = detector.OnCallback(38 * kMs, line, line.At(20 * kBlockFrames), true);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->step / kMs, 38.0, 1e-6);
    EXPECT_EQ(far->after, 0u);
    line.Shift(far->step, far->after);
    const auto rest = detector.Settle(Block{20 * kBlockFrames, 40 * kMs}, line);
    ASSERT_TRUE(rest);
    EXPECT_NEAR(*rest / kMs, 2.0, 1e-6);
    EXPECT_FALSE(detector.Settle(Block{21 * kBlockFrames, 40 * kMs}, line));
}

} // namespace
} // namespace tambrix
