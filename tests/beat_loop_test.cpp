// The beat loop alone, on the virtual clock with a scripted pump and a stand-in window: the exact
// beats, readings and readout of every way a run ends. This level proves the beat rules (a stop
// in the coarse wait gives one more beat, in the poll two); keys_test and lifecycle_test show the
// same rules reached through the real window's controls, window_e2e through the real program.
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/RunNesting.h"
#include "engine/Tempo.h"
#include "platform/core/Errors.h"
#include "tests/support/CLocale.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tambrix {
namespace {

using test::RecordingSound;
using test::ScriptedPump;
using test::VirtualClock;

constexpr std::int64_t kMs = 1'000'000; // virtual time and counter are in nanoseconds
constexpr std::int64_t kUs = 1'000;

// The window as a run sees it: the tempo field's text, the readout, the focus, the beat.
class FakeWindow : public RunHooks {
public:
    explicit FakeWindow(BeatSound& sound) : sound_(sound) {}

    std::string tempoText = "120";
    std::vector<std::string> readouts;
    int focusMoves = 0;

    std::string TempoText() override { return tempoText; }
    void SetReadout(const std::string& text) override { readouts.push_back(text); }
    void FocusStopButton() override { ++focusMoves; }
    void BeatDue(std::int64_t beatReading) override { sound_.Beep(beatReading); }

private:
    BeatSound& sound_;
};

class BeatLoopTest : public ::testing::Test {
protected:
    void SetUp() override { InitialTempo(state); }

    void Run() { RunBeats(state, timeAndEvents, window, separator); }
    void StopAt(std::int64_t nanos) {
        pump.At(nanos, [this] { state.StopRequested = true; });
    }
    std::vector<std::int64_t> Beats() const { return sound.Readings(); }

    VirtualClock clock; // 10 us per reading, counter in ns
    ScriptedPump pump{clock};
    RecordingSound sound;
    TimeAndEvents timeAndEvents{&clock, &pump};
    MetronomeState state;
    FakeWindow window{sound};
    std::string separator = ".";
};

// At 120 per minute the coarse wait is 250 ms, the poll the other 250 ms of each beat. A stop
// handled in a coarse wait lets the one beat it leads to sound; a stop that arrives during a poll
// waits for the next coarse wait, so two beats follow.
struct StopCase {
    std::int64_t stopAtMs;
    int beats;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << "stop at " << c.stopAtMs << " ms";
}

class StopDuringARun : public BeatLoopTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringARun, EndsAfterTheBeatThatTheNextCoarseWaitLeadsTo) {
    StopAt(GetParam().stopAtMs * kMs);
    Run();

    std::vector<std::int64_t> expected;
    for (int beat = 1; beat <= GetParam().beats; ++beat)
        expected.push_back(beat * 500 * kMs);
    EXPECT_EQ(state.RunStart, 0);
    EXPECT_EQ(Beats(), expected); // each exactly one period after the one before
    EXPECT_EQ(state.BeatCount, GetParam().beats);
    EXPECT_EQ(state.RunEnd, expected.back());
    EXPECT_EQ(window.readouts, (std::vector<std::string>{"", "120.0"}));
    EXPECT_EQ(window.focusMoves, 1);
    EXPECT_EQ(state.Tempo, 120);
    EXPECT_EQ(state.BeatPeriod, 0.5);
}

INSTANTIATE_TEST_SUITE_P(At120, StopDuringARun,
                         ::testing::Values(StopCase{0, 1}, // right after Start
                                           StopCase{100, 1}, StopCase{249, 1},
                                           StopCase{251, 2}, // first poll
                                           StopCase{499, 2}, StopCase{600, 2}, StopCase{749, 2},
                                           StopCase{751, 3}));

// Qt sets the C locale from the environment at start-up; under a comma locale the readout's
// digits must still come out whole, with only the separator taken from the user's settings.
TEST_F(BeatLoopTest, ReadoutUsesTheLocalesSeparatorUnderACommaCLocale) {
    const test::CLocale hungarian("hu_HU.UTF-8");
    ASSERT_TRUE(hungarian.Active()) << "hu_HU.UTF-8 is not installed (scripts/install-deps.sh)";
    separator = ",";
    StopAt(100 * kMs);
    Run();
    EXPECT_EQ(window.readouts.back(), "120,0");
}

TEST_F(BeatLoopTest, ALateBeatIsNotMadeUpAndLowersTheReadout) {
    // A handler that holds the thread for a second (a window being moved) in the first coarse
    // wait: the first beat sounds at once afterwards, the next one a full period later.
    pump.At(100 * kMs, [this] { clock.Advance(1000 * kMs); });
    StopAt(1200 * kMs);
    Run();

    const auto beats = Beats();
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_GE(beats[0], 1100 * kMs);
    EXPECT_LT(beats[0], 1100 * kMs + 100 * kUs);
    EXPECT_EQ(beats[1] - beats[0], 500 * kMs);
    EXPECT_EQ(window.readouts.back(), "75.0"); // 2 beats in about 1.6 s
}

TEST_F(BeatLoopTest, NestedStartThenStopEndsBothLevelsAndTheOuterReadoutWins) {
    std::int64_t innerStart = -1;
    StopAt(90 * kMs); // meant for the outer run; the nested Start clears it
    pump.At(100 * kMs, [this, &innerStart] {
        Run();
        innerStart = state.RunStart;
    });
    pump.At(200 * kMs, [this] { clock.Advance(1300 * kMs); }); // holds the inner run up
    StopAt(1600 * kMs);
    Run();

    const auto beats = Beats();
    ASSERT_EQ(beats.size(), 3u);
    EXPECT_GE(beats[0], 1500 * kMs);
    EXPECT_LT(beats[0], 1500 * kMs + 100 * kUs);
    EXPECT_EQ(beats[1] - beats[0], 500 * kMs);
    EXPECT_EQ(beats[2] - beats[1], 500 * kMs); // the outer run's one beat, timed from the inner's
    EXPECT_EQ(state.RunStart, innerStart);
    EXPECT_EQ(state.BeatCount, 3);
    // Inner: 2 beats over about 1.9 s; outer: 3 beats over about 2.4 s from the inner's start.
    EXPECT_EQ(window.readouts, (std::vector<std::string>{"", "", "63.2", "75.0"}));
    EXPECT_EQ(window.focusMoves, 2);
}

// A held Start key: a press every 10 ms. The first seven nest runs down to the deepest level;
// each press after that starts the innermost run afresh instead. The last one comes after a new
// tempo was typed (which asks for a stop) and takes that tempo as a nested run would. One Stop
// then ends every level, each outer level adding one beat, all a period apart.
TEST_F(BeatLoopTest, StartsBeyondTheDeepestNestingRestartTheInnermostRun) {
    RunNesting runs;
    const auto press = [&] { runs.Start(state, timeAndEvents, window, separator); };
    int deepest = 0;
    pump.OnEveryPass([&] { deepest = std::max(deepest, runs.Depth()); });
    constexpr int kPresses = 30;
    for (int i = 0; i < kPresses - 1; ++i)
        pump.At((100 + 10 * i) * kMs, press);
    const std::int64_t lastPress = (100 + 10 * (kPresses - 1)) * kMs;
    pump.At(lastPress, [&] {
        window.tempoText = "60";
        state.StopRequested = true;
        press();
    });
    StopAt(1500 * kMs); // in the restarted run's second coarse wait
    press();

    EXPECT_EQ(pump.Pending(), 0u);
    EXPECT_EQ(deepest, kDeepestRunNesting);
    EXPECT_EQ(runs.Depth(), 0);
    EXPECT_GE(state.RunStart, lastPress);
    EXPECT_LT(state.RunStart, lastPress + 100 * kUs);
    EXPECT_EQ(state.BeatPeriod, 1.0);
    // Two beats of the restarted run, then one for every level above it.
    const auto beats = Beats();
    ASSERT_EQ(beats.size(), 2u + (kDeepestRunNesting - 1));
    EXPECT_EQ(beats[0] - state.RunStart, 1000 * kMs);
    for (std::size_t i = 1; i < beats.size(); ++i)
        EXPECT_EQ(beats[i] - beats[i - 1], 1000 * kMs) << i;
    EXPECT_EQ(state.BeatCount, static_cast<int>(beats.size()));
    EXPECT_EQ(window.focusMoves, kPresses + 1);
    // Every press emptied the readout; every level wrote one as it ended, the outermost last.
    EXPECT_EQ(window.readouts.size(), static_cast<std::size_t>(kPresses + 1 + kDeepestRunNesting));
    EXPECT_EQ(window.readouts.back(), "60.0");
}

class FieldNotPositive : public BeatLoopTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FieldNotPositive, RunKeepsThePreviousPeriod) {
    window.tempoText = GetParam();
    StopAt(100 * kMs);
    Run();

    const double period = 60.0 / 90.0;
    EXPECT_EQ(state.BeatPeriod, period);
    EXPECT_LE(state.Tempo, 0);
    ASSERT_EQ(Beats().size(), 1u);
    const auto first = Beats()[0] - state.RunStart;
    EXPECT_GE(first, clock.CountsIn(period));
    EXPECT_LT(first, clock.CountsIn(period) + 10 * kUs);
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldNotPositive, ::testing::Values("", "abc", "-60", "0"));

TEST_F(BeatLoopTest, ChangingTheTempoFieldEndsTheRunAfterOneBeatAtTheOldPeriod) {
    pump.At(100 * kMs, [this] {
        window.tempoText = "60";
        state.StopRequested = true;
        window.SetReadout("");
    });
    Run();
    EXPECT_EQ(Beats(), (std::vector<std::int64_t>{500 * kMs}));
    EXPECT_EQ(state.Tempo, 120);

    // The next Start takes the new text.
    pump.After(0, [this] { state.StopRequested = true; });
    Run();
    EXPECT_EQ(state.Tempo, 60);
    EXPECT_EQ(state.BeatPeriod, 1.0);
    ASSERT_EQ(Beats().size(), 2u);
    EXPECT_EQ(Beats()[1] - state.RunStart, 1000 * kMs);
}

// Without a high-resolution counter the first division of the first poll fails: after the first
// coarse wait, before any beat, with the state as set-up left it.
TEST_F(BeatLoopTest, ZeroCounterFrequencyFailsAtTheFirstPoll) {
    const struct {
        bool counterMoves;
        const char* message;
    } cases[] = {{true, "Floating point division by zero"},
                 {false, "Invalid floating point operation"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        VirtualClock broken;
        if (c.counterMoves)
            broken.SetReportedFrequency(0);
        else
            broken.SetFrequency(0);
        ScriptedPump brokenPump(broken);
        RecordingSound silent;
        FakeWindow brokenWindow(silent);
        TimeAndEvents brokenTimeAndEvents{&broken, &brokenPump};
        MetronomeState fresh;
        InitialTempo(fresh);

        std::string caught;
        try {
            RunBeats(fresh, brokenTimeAndEvents, brokenWindow, ".");
        } catch (const EZeroDivide& error) {
            EXPECT_TRUE(c.counterMoves);
            caught = error.what();
        } catch (const EInvalidOp& error) {
            EXPECT_FALSE(c.counterMoves);
            caught = error.what();
        }
        EXPECT_EQ(caught, c.message);
        EXPECT_GE(broken.Now(), 250 * kMs); // the first coarse wait ran
        EXPECT_LT(broken.Now(), 251 * kMs);
        EXPECT_EQ(silent.Count(), 0u);
        EXPECT_EQ(fresh.BeatCount, 0);
        EXPECT_FALSE(fresh.StopRequested);
        EXPECT_EQ(brokenWindow.readouts, std::vector<std::string>{""});
        EXPECT_EQ(brokenWindow.focusMoves, 1);
    }
}

// A period below 0.05 s or not positive has no coarse wait of its own; the events are still
// serviced once before every beat, so a stop is handled within one beat and one more beat ends
// the run.
struct FastCase {
    const char* settingsTempo; // applied by the settings rule first
    const char* fieldText;
    double period;
};

void PrintTo(const FastCase& c, std::ostream* out) {
    *out << "period " << c.period << " s";
}

class FastRun : public BeatLoopTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastRun, StaysStoppable) {
    const auto& c = GetParam();
    TempoFromSettings(state, c.settingsTempo);
    window.tempoText = c.fieldText;
    std::int64_t handledAt = -1;
    pump.At(50 * kMs, [this, &handledAt] {
        handledAt = clock.Now();
        state.StopRequested = true;
    });
    Run();

    EXPECT_EQ(state.BeatPeriod, c.period);
    const std::int64_t beatLength = std::max<std::int64_t>(clock.CountsIn(c.period), 0);
    ASSERT_GE(handledAt, 50 * kMs);
    EXPECT_LE(handledAt - 50 * kMs, beatLength + 20 * kUs);
    const auto beats = Beats();
    const auto after = std::count_if(beats.begin(), beats.end(),
                                     [&](std::int64_t beat) { return beat >= handledAt; });
    EXPECT_EQ(after, 1);
    EXPECT_LE(beats.back() - handledAt, beatLength + 20 * kUs);
    EXPECT_GE(pump.Passes(), static_cast<std::int64_t>(beats.size()));
    EXPECT_FALSE(window.readouts.back().empty());
}

INSTANTIATE_TEST_SUITE_P(Periods, FastRun,
                         ::testing::Values(FastCase{"90", "60000", 0.001},
                                           FastCase{"90", "1201", 60.0 / 1201},
                                           FastCase{"-60", "", -1.0}));

// The wait ends after the given milliseconds, also when the target lies beyond the tick count's
// wrap at 2^32; a wait of 0 services nothing.
TEST_F(BeatLoopTest, PumpingWaitEndsOnTimeAcrossTheTickWrap) {
    for (const std::uint32_t base : {0u, 0xFFFFFF00u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        for (const std::uint32_t ms : {0u, 1u, 500u}) {
            SCOPED_TRACE(testing::Message() << "base " << base << ", " << ms << " ms");
            VirtualClock ticks;
            ticks.SetTickBase(base);
            ScriptedPump counting(ticks);
            const TimeAndEvents waitTimeAndEvents{&ticks, &counting};
            PumpingWait(ms, waitTimeAndEvents);
            EXPECT_GE(ticks.Now(), ms * kMs);
            EXPECT_LT(ticks.Now(), ms * kMs + 30 * kUs);
            EXPECT_EQ(counting.Passes() == 0, ms == 0);
        }
    }
}

// The coarse wait sleeps while nothing arrives: it services what falls due at the moment it
// arrives, in order of arrival, and wakes once more for its tick target, where it ends.
TEST_F(BeatLoopTest, CoarseWaitServicesEachEventAsItArrivesAndEndsAtItsTickTarget) {
    std::vector<std::pair<char, std::int64_t>> handled;
    const auto note = [&](char name) {
        return [&, name] { handled.emplace_back(name, clock.Now()); };
    };
    pump.At(120 * kMs, note('b'));
    pump.At(40 * kMs, note('a'));
    pump.At(120 * kMs, note('c')); // arrives with b, after it
    PumpingWait(250, timeAndEvents);

    EXPECT_EQ(handled, (std::vector<std::pair<char, std::int64_t>>{
                           {'a', 40 * kMs}, {'b', 120 * kMs}, {'c', 120 * kMs}}));
    EXPECT_EQ(pump.Passes(), 3); // woken at 40, 120 and 250 ms: no spinning in between
    EXPECT_GE(clock.Now(), 250 * kMs);
    EXPECT_LT(clock.Now(), 250 * kMs + 30 * kUs);
}

// Each poll sleeps to a short stretch before its beat and services nothing: what arrives then
// waits for the next coarse wait. Only the poll (asleep, then its stretch) holds the raised
// priority; it runs for no more than the stretch.
TEST_F(BeatLoopTest, PollSleepsToItsLastStretchAndServicesNothing) {
    // The system's side: when the thread was raised and when it was lowered.
    struct Scheduler : ThreadScheduler {
        const VirtualClock* clock = nullptr;
        std::vector<std::int64_t> raised, lowered;
        ThreadPriority Current() override { return {}; }
        bool Ask(PriorityIntent intent) override {
            (intent == PriorityIntent::Normal ? lowered : raised).push_back(clock->Now());
            return true;
        }
        std::optional<std::chrono::microseconds> RealTimeBudget() override { return {}; }
        bool AskShortSlices() override { return false; }
        std::uint64_t ThisThread() override { return 0; }
        std::optional<ThreadPriority> LendTimeCriticalTo(std::uint64_t) override {
            return std::nullopt;
        }
    } scheduler;
    scheduler.clock = &clock;
    PollPriority poll(scheduler);
    scheduler.raised.clear(); // the trial as it was made
    scheduler.lowered.clear();
    timeAndEvents.pollPriority = &poll;
    // Nothing learnt yet in a run this short: the ceiling's share of a 0.5 s period.
    const std::int64_t stretch = 3 * kMs;
    std::int64_t handledAt = -1;
    pump.At(260 * kMs, [&] { handledAt = clock.Now(); });
    pump.OnEveryPass([&] { EXPECT_EQ(scheduler.raised.size(), scheduler.lowered.size()); });
    StopAt(1100 * kMs);
    Run();

    const auto beats = Beats();
    ASSERT_EQ(beats.size(), 3u);
    EXPECT_GE(handledAt, beats[0]); // in the coarse wait after the first beat
    EXPECT_LT(handledAt, beats[0] + 100 * kUs);
    ASSERT_EQ(clock.SleepTargets().size(), 3u);
    ASSERT_EQ(scheduler.raised.size(), 3u);
    ASSERT_EQ(scheduler.lowered.size(), 3u);
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        EXPECT_EQ(beats[i] - previous, 500 * kMs);
        EXPECT_LT(clock.SleepTargets()[i], beats[i]);
        EXPECT_GE(clock.SleepTargets()[i], beats[i] - stretch);
        EXPECT_LT(scheduler.raised[i], clock.TimeOfCounter(clock.SleepTargets()[i]));
        EXPECT_GT(scheduler.lowered[i], beats[i]);
        EXPECT_LE(scheduler.lowered[i] - clock.TimeOfCounter(clock.SleepTargets()[i]),
                  stretch + 500 * kUs);
        previous = beats[i];
    }
}

// A sleep that wakes early never ends a beat early (the counter ends the poll); one that wakes
// late makes that beat late by as much, and the next beat is timed from the late one.
class SleepThatMissesItsTarget : public VirtualClock {
public:
    explicit SleepThatMissesItsTarget(std::int64_t missBy) : missBy_(missBy) {}
    void SleepUntilCounter(std::int64_t reading) override {
        Advance(std::max<std::int64_t>(TimeOfCounter(reading) + missBy_ - Now(), 0));
    }

private:
    std::int64_t missBy_;
};

TEST(PollSleep, NeverEndsABeatEarlyAndKeepsTheLatenessOfALateWake) {
    const struct {
        std::int64_t missBy, interval;
    } cases[] = {
        {-300 * kMs, 500 * kMs}, {-1 * kMs, 500 * kMs}, {0, 500 * kMs}, {3 * kMs, 502'500 * kUs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wakes " << c.missBy / kUs << " us off");
        SleepThatMissesItsTarget clock(c.missBy);
        ScriptedPump pump(clock);
        RecordingSound sound;
        FakeWindow window(sound);
        MetronomeState state;
        InitialTempo(state);
        pump.At(1200 * kMs, [&] { state.StopRequested = true; });
        RunBeats(state, TimeAndEvents{&clock, &pump}, window, ".");

        const auto beats = sound.Readings();
        ASSERT_GE(beats.size(), 2u);
        std::int64_t previous = 0;
        for (const std::int64_t beat : beats) {
            EXPECT_GE(beat - previous, c.interval);
            EXPECT_LT(beat - previous, c.interval + 20 * kUs);
            previous = beat;
        }
    }
}

// Binding: 50 x (10 x period rounded once, a half to even), with the product in extended
// precision.
TEST(CoarseWait, FollowsTheTableForEveryTempo) {
    const struct {
        int fromTempo, toTempo;
        std::int64_t ms;
    } rows[] = {
        {20, 20, 1500},  {30, 30, 1000},   {40, 40, 750},   {50, 50, 600},   {60, 60, 500},
        {70, 70, 450},   {80, 80, 400},    {90, 90, 350},   {100, 100, 300}, {110, 130, 250},
        {140, 170, 200}, {180, 230, 150},  {240, 240, 100}, {250, 390, 100}, {400, 400, 50},
        {48, 48, 600},   {1200, 1200, 50}, {1201, 1201, 0}, {5000, 5000, 0}, {-60, -60, -500},
    };
    for (const auto& row : rows)
        for (int tempo = row.fromTempo; tempo <= row.toTempo; tempo += 10)
            EXPECT_EQ(CoarseWaitMs(PeriodFromTempo(tempo)), row.ms) << "tempo " << tempo;
}

class ReadoutUnderCLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadoutUnderCLocale, EighteenDigitsThenOneDecimalRoundedUpFromTheSecond) {
    const test::CLocale locale(GetParam());
    ASSERT_TRUE(locale.Active()) << GetParam() << " is not installed (scripts/install-deps.sh)";
    const struct {
        long double tempo;
        const char* separator;
        const char* text;
    } cases[] =
        {
            {120.0L, ".", "120.0"},  {120.0L, ",", "120,0"},
            {119.9L, ".", "119.9"},  {119.94L, ".", "119.9"},
            {119.95L, ".", "120.0"}, // just below 119.95 in binary, 119.95 at 18 digits
            {119.85L, ",", "119,9"}, // the same, no carry
            {1.25L, ".", "1.3"},     // a second decimal of 5 rounds up, not to even
            {99.96L, ".", "100.0"},  {0.05L, ".", "0.1"},
            {0.04L, ".", "0.0"},     {0.0L, ".", "0.0"},
            {7.0L, ".", "7.0"},      {1e20L, ".", "100000000000000000000.0"},
            {-2.25L, ".", "-2.3"}, // away from zero
            {-0.01L, ".", "0.0"},
        };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReadout(c.tempo, c.separator), c.text) << static_cast<double>(c.tempo);
}

INSTANTIATE_TEST_SUITE_P(Locales, ReadoutUnderCLocale, ::testing::ValuesIn(test::kNumberLocales));

TEST(Readout, MeasuredTempoDividesInOrderAndReportsZeroDivisions) {
    EXPECT_EQ(MeasuredTempo(1000, 1000 + 1'500'000'000, 1'000'000'000, 3), 120.0L);
    EXPECT_EQ(FormatReadout(MeasuredTempo(0, 2'000'030'000, 1'000'000'000, 4), "."), "120.0");
    EXPECT_THROW(MeasuredTempo(5, 5, 1'000'000'000, 1), EZeroDivide);
    EXPECT_THROW(MeasuredTempo(0, 10, 0, 1), EZeroDivide);
    EXPECT_THROW(MeasuredTempo(0, 0, 0, 1), EInvalidOp);
}

} // namespace
} // namespace tambrix
