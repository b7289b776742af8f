/*
 * Checks that a value-initialized MetronomeState starts empty, null, false or zero in the fields
 * read here.
 */
#include "engine/MetronomeState.h"

#include <gtest/gtest.h>

namespace tambrix {

TEST(MetronomeState, EveryFieldIsZeroAtLoad) {
    const MetronomeState fresh{};
    EXPECT_TRUE(fresh.SoundFileName.empty());
    EXPECT_EQ(fresh.ClickImage, nullptr);
    EXPECT_TRUE(fresh.ProgramDir.empty());
    EXPECT_FALSE(fresh.StopRequested || fresh.BeepSelected || fresh.StartingUp);
    // Or-ing integers gives 0 only if each one is 0, so one check covers three fields.
    EXPECT_EQ(fresh.Tempo | fresh.TempoError | fresh.BeatCount, 0);
    EXPECT_EQ(fresh.BeatPeriod, 0.0);
    EXPECT_EQ(fresh.RunStart | fresh.RunEnd | fresh.LastBeat | fresh.CounterFrequency |
                  fresh.CounterNow,
              0);
}

} // namespace tambrix
