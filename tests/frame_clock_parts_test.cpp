// The frame clock's parts one by one, each on a small synthetic input: the block of callbacks, the
// line through the blocks and the placement that follows the line. The move detector has tests of
// its own; frame_clock_test tries them together on streams.
#include "audio/CallbackBlock.h"
#include "audio/FrameClockConstants.h"
#include "audio/LineFit.h"
#include "audio/Placement.h"
#include "tests/support/BlockUnits.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tambrix {
namespace {

using namespace test;
constexpr std::int64_t kBuffer = 512;

// Half a second of callbacks, offset `offset(k)` for callback k.
template <typename Offset>
std::optional<Block> FillBlock(CallbackBlock& block, std::int64_t firstFrame, Offset offset) {
    block.Restart(firstFrame);
    std::int64_t frame = firstFrame;
    for (int k = 0; !block.Full(frame); ++k, frame += kBuffer)
        block.Add(frame, offset(k));
    return block.Close();
}

TEST(CallbackBlock, AveragesItsCallbacksLeavingOutThoseFarOff) {
    const struct {
        const char* name;
        double (*offset)(int);
        double meanMs;
    } cases[] = {
        {"even callbacks", [](int) { return 1.0 * kMs; }, 1.0},
        {"a sawtooth of 9 ms", [](int k) { return -9.0 * kMs * double(k % 9) / 8.0; }, -4.5},
        {"a thread held up 30 ms, caught up back to back",
         [](int k) { return k < 3 ? (30.0 - 10.0 * k) * kMs : 0.0; }, 0.0},
        {"late by up to 1.9 ms: within the floor, kept",
         [](int k) { return k % 2 == 0 ? 1.9 * kMs : 0.0; }, 0.95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallbackBlock block(kFrequency, kNominalPeriod);
        const auto closed = FillBlock(block, 4800, c.offset);
        ASSERT_TRUE(closed);
        EXPECT_NEAR(closed->offset / kMs, c.meanMs, 0.2); // 47 callbacks: 5 rounds and a part
        EXPECT_NEAR(closed->frame, 4800 + kBlockFrames / 2, 2 * kBuffer);
    }
}

TEST(CallbackBlock, FullAfterHalfASecondAndNothingFromTooFewCallbacks) {
    CallbackBlock block(kFrequency, kNominalPeriod);
    block.Restart(0);
    EXPECT_FALSE(block.RunningMean());
    EXPECT_FALSE(block.Full(std::int64_t(kBlockFrames) - 1));
    EXPECT_TRUE(block.Full(std::int64_t(kBlockFrames)));
    for (std::size_t k = 0; k + 1 < clock::kMinBlockCallbacks; ++k)
        block.Add(std::int64_t(k) * kBuffer, double(k) * kMs);
    EXPECT_NEAR(*block.RunningMean() / kMs, double(clock::kMinBlockCallbacks - 2) / 2.0, 1e-9);
    EXPECT_FALSE(block.Close()); // a stalled audio thread: the block is dropped
    EXPECT_FALSE(block.RunningMean());
}

// Blocks every half second of a device whose period is `drift` off the nominal one, the `stray`th
// (counted from 0) `strayMs` off.
LineFit LineOf(int blocks, double drift, int stray = -1, double strayMs = 0.0) {
    LineFit line(kFrequency, kNominalPeriod);
    for (int i = 0; i < blocks; ++i) {
        const double frame = double(i) * kBlockFrames;
        const double offset = drift * frame * kNominalPeriod + (i == stray ? strayMs * kMs : 0.0);
        line.Add(Block{frame, offset});
    }
    return line;
}

TEST(LineFit, LearnsTheDriftWithoutBendingForAStrayBlock) {
    const struct {
        const char* name;
        LineFit line;
        double driftPpm;
    } cases[] = {
        {"a device 110 ppm fast over 30 s", LineOf(60, -110e-6), -110.0},
        {"the same with a block 3 ms off", LineOf(60, -110e-6, 40, 3.0), -110.0},
        {"a second and a half: half of the drift", LineOf(4, -110e-6), -55.0},
        {"one block: no drift yet", LineOf(1, -110e-6), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.line.Drift() * 1e6, c.driftPpm, 2.0);
    }
}

// The line's offset comes from the blocks before the newest: a newest block off the line (the
// first after a move) does not bend it yet.
TEST(LineFit, TheNewestBlockDoesNotBendTheLine) {
    LineFit line = LineOf(20, 0.0);
    line.Add(Block{20 * kBlockFrames, 5.0 * kMs});
    EXPECT_NEAR(line.At(20 * kBlockFrames) / kMs, 0.0, 1e-9);
    EXPECT_NEAR(line.WithoutNewest(20 * kBlockFrames, 0) / kMs, 5.0 / 20.0, 1e-9);
}

// A line that forgot its blocks learns from the next ones as a new line does.
TEST(LineFit, AForgottenLineIsAsNew) {
    LineFit line = LineOf(30, -110e-6);
    line.Forget();
    EXPECT_FALSE(line.Drawn());
    EXPECT_EQ(line.Count(), 0u);
    const LineFit fresh = LineOf(6, 50e-6);
    for (int i = 0; i < 6; ++i) {
        const double frame = double(i) * kBlockFrames;
        line.Add(Block{frame, 50e-6 * frame * kNominalPeriod});
    }
    EXPECT_DOUBLE_EQ(line.Drift(), fresh.Drift());
    EXPECT_DOUBLE_EQ(line.At(5 * kBlockFrames), fresh.At(5 * kBlockFrames));
    EXPECT_DOUBLE_EQ(line.SpannedSeconds(), fresh.SpannedSeconds());
}

TEST(LineFit, AShiftMovesTheOlderBlocksAndKeepsTheDrift) {
    LineFit line = LineOf(30, -110e-6);
    line.Add(Block{30 * kBlockFrames, -110e-6 * 30 * kBlockFrames * kNominalPeriod + 4.0 * kMs});
    line.Add(Block{31 * kBlockFrames, -110e-6 * 31 * kBlockFrames * kNominalPeriod + 4.0 * kMs});
    line.Shift(4.0 * kMs, 2); // the two newest lie beyond the move already
    EXPECT_NEAR(line.Drift() * 1e6, -110.0, 2.0);
    const double expected = -110e-6 * 31 * kBlockFrames * kNominalPeriod + 4.0 * kMs;
    EXPECT_NEAR(line.At(31 * kBlockFrames) / kMs, expected / kMs, 0.01);
}

TEST(LineFit, KnowsHowFarTheBlocksScatter) {
    LineFit line(kFrequency, kNominalPeriod);
    for (int i = 0; i < 20; ++i)
        line.Add(Block{double(i) * kBlockFrames, (i % 2 == 0 ? 0.1 : -0.1) * kMs});
    EXPECT_NEAR(line.Spread() / kMs, clock::kMadToSpread * 0.1, 0.02);
}

TEST(Placement, FollowsTheLineSlowlyAndJumpsOnlyWhenTold) {
    Placement placement(kFrequency, kNominalPeriod);
    placement.Jump(0.0, 0.0);
    // A line 1 ms away: in half a second the offset moves by at most the slew.
    const double halfSecond = 0.5 * kFrequency;
    placement.Follow(1.0 * kMs, 0.0, halfSecond, clock::kSettledSlew);
    EXPECT_NEAR(placement.Offset() / kMs, clock::kSettledSlew * halfSecond / kMs, 1e-9);
    // The drift follows with its time constant: a second is a quarter of the way.
    placement.Follow(placement.Offset(), -100e-6, kFrequency, clock::kSettledSlew);
    placement.Advance(std::int64_t(kRate)); // a second of frames at the placement's period
    EXPECT_NEAR(placement.Offset() / kMs,
                clock::kSettledSlew * halfSecond / kMs - 25e-6 * kRate * kNominalPeriod / kMs,
                1e-6);
    placement.Jump(7.0 * kMs, 0.0);
    EXPECT_EQ(placement.Offset(), 7.0 * kMs);
}

TEST(Placement, ReadingsAndFramesMapBothWays) {
    Placement placement(kFrequency, kNominalPeriod);
    placement.Jump(3.0 * kMs, -110e-6);
    placement.Advance(96000);
    const std::int64_t origin = 5'000'000'000;
    for (const std::int64_t frame : {96000LL, 100000LL, 1000000LL}) {
        const double reading = placement.ReadingOfFrame(origin, frame);
        EXPECT_NEAR(placement.FrameOfReading(origin, reading), double(frame), 1e-6);
    }
    EXPECT_NEAR(placement.ReadingOfFrame(origin, 96048) - placement.ReadingOfFrame(origin, 96000),
                48 * kNominalPeriod * (1.0 - 110e-6), 1e-3);
}

} // namespace
} // namespace tambrix
