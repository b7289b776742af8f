// The poll's last stretch learnt from how late its sleeps end: long enough to cover this
// machine's recent wake-ups, the rare late one among them, and bounded by the run's processor
// budget.
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/core/priority/PollPriority.h"
#include "platform/core/priority/WakeUpLateness.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>
#include <vector>

namespace tambrix {
namespace {

using test::RecordingSound;
using test::ScriptedPump;
using test::VirtualClock;

// Clock readings count nanoseconds, so one beat at 400 per minute is 150 * kMs.
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kUs = 1'000;

// `count` wake-ups `late` seconds late, but every `oddEvery`-th, which is `oddLate` late.
WakeUpLateness Learnt(long double late, int oddEvery = 0, long double oddLate = 0, int count = 200,
                      bool preemptible = false) {
    WakeUpLateness lateness(preemptible);
    // Counting from 1 puts the first odd wake-up at number oddEvery, not at the start. With
    // oddEvery 150, a count of 200 ends 50 wake-ups after the late one and a count of 290 ends 140
    // after it. An oddEvery of 0 is tested before the modulo, so it means no odd ones and never
    // divides by zero.
    for (int i = 1; i <= count; ++i)
        lateness.NoteWakeUp(oddEvery > 0 && i % oddEvery == 0 ? oddLate : late, 0.0005L);
    return lateness;
}

TEST(WakeUpLateness, CoversTheMachinesWakeUpsWithinTheBudget) {
    // Periods are seconds per beat, 60 / tempo: 60 / 120 = 0.5 and 60 / 400 = 0.15.
    const long double at120 = 0.5L, at400 = 0.15L, at2000 = 0.03L;
    // The expected stretches are the latest remembered wake-up plus 0.1 ms, held between a floor
    // of 0.5 ms and a cap of 0.6 % of the period: 3 ms at 0.5 s, 0.9 ms at 0.15 s. So 1.2 ms late
    // gives 1.3 ms at 120 per minute but 0.9 ms at 400. At 0.03 s the cap would be 0.18 ms, and
    // the floor wins. With nothing learnt the stretch starts at the cap; a preemptible one stays
    // at the floor whatever was noted.
    const struct {
        const char* name;
        WakeUpLateness lateness;
        long double period, stretch;
    } cases[] = {
        {"nothing learnt yet, 120 per minute", WakeUpLateness(), at120, 0.003L},
        {"nothing learnt yet, 400 per minute", WakeUpLateness(), at400, 0.0009L},
        {"a period too short for more than the floor", WakeUpLateness(), at2000, 0.0005L},
        {"a busy machine: 0.05 ms late", Learnt(0.00005L), at120, 0.0005L},
        {"an idle one: 0.1 ms, one in 20 1.2 ms late", Learnt(0.0001L, 20, 0.0012L), at120,
         0.0013L},
        {"the same at 400 per minute, capped", Learnt(0.0001L, 20, 0.0012L), at400, 0.0009L},
        {"a coarse timer: 1.6 ms late", Learnt(0.0016L), at120, 0.0017L},
        {"the same at 400 per minute, capped", Learnt(0.0016L), at400, 0.0009L},
        {"one wake-up 1.2 ms late among 200", Learnt(0.0001L, 150, 0.0012L), at120, 0.0013L},
        {"the same, forgotten 128 wake-ups later", Learnt(0.0001L, 150, 0.0012L, 290), at120,
         0.0005L},
        {"a stall of the machine: covered as far as the budget allows",
         Learnt(0.0001L, 20, 0.0064L, 20), at120, 0.003L},
        {"early wake-ups count as on time", Learnt(-0.002L), at120, 0.0005L},
        {"preemptible: nothing learnt yet, 120 per minute", WakeUpLateness(true), at120, 0.0005L},
        {"preemptible: wake-ups 1.2 ms late stay uncovered", Learnt(0.0012L, 0, 0, 200, true),
         at120, 0.0005L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance of 0.1 microseconds absorbs rounding and is far below the 0.1 ms steps
        // that tell the cases apart.
        EXPECT_NEAR(double(c.lateness.StretchFor(c.period)), double(c.stretch), 1e-7);
    }
}

// Sleeps that always wake `late` after their target.
class LateSleeps : public VirtualClock {
public:
    explicit LateSleeps(std::int64_t late) : late_(late) {}
    void SleepUntilCounter(std::int64_t reading) override {
        VirtualClock::SleepUntilCounter(reading);
        // Added on every call, so no sleep of this clock ends on its target.
        Advance(late_);
    }

private:
    std::int64_t late_;
};

// A scheduler that grants real time: the poll's stretch is then learnt.
class GrantingScheduler final : public ThreadScheduler {
public:
    ThreadPriority Current() override { return {}; }
    // Granting every intent makes the poll's stretch count as not preemptible; a refusal would pin
    // it to the floor and nothing would be learnt.
    bool Ask(PriorityIntent) override { return true; }
    std::optional<std::chrono::microseconds> RealTimeBudget() override { return {}; }
    bool AskShortSlices() override { return false; }
    std::uint64_t ThisThread() override { return 0; }
    std::optional<ThreadPriority> LendTimeCriticalTo(std::uint64_t) override {
        return std::nullopt;
    }
};

// On a machine whose sleeps end 0.8 ms late, a fixed half-millisecond stretch loses 0.3 ms at
// every beat; the learnt stretch covers it, and the beats come a period apart.
TEST(WakeUpLateness, ALearntStretchKeepsTheBeatsOfAMachineThatWakesLate) {
    for (const bool learning : {false, true}) {
        SCOPED_TRACE(learning ? "learnt stretch" : "fixed stretch");
        LateSleeps clock(800 * kUs);
        ScriptedPump pump(clock);
        RecordingSound sound;
        // A local class cannot use the test's local variables, so the sound is handed over through
        // a pointer, which must be set before the run's first beat.
        struct Window : RunHooks {
            BeatSound* sound = nullptr;
            std::string TempoText() override { return "400"; }
            void SetReadout(const std::string&) override {}
            void FocusStopButton() override {}
            void BeatDue(std::int64_t reading) override { sound->Beep(reading); }
        } window;
        window.sound = &sound;
        MetronomeState state;
        InitialTempo(state);
        GrantingScheduler scheduler;
        PollPriority poll(scheduler);
        // Six virtual seconds hold about 40 beats of 150 ms, which leaves room above the 30
        // required below.
        pump.At(6000 * kMs, [&] { state.StopRequested = true; });
        // Without a poll priority the run keeps its fixed stretch, which makes the first pass the
        // control for the second.
        RunBeats(state, TimeAndEvents{&clock, &pump, learning ? &poll : nullptr}, window, ".");

        const std::vector<std::int64_t> beats = sound.Readings();
        // Stops the test here if the run ended early, as the loop below would otherwise check few
        // intervals or none.
        ASSERT_GE(beats.size(), 30u);
        for (std::size_t i = 1; i < beats.size(); ++i) {
            const std::int64_t interval = beats[i] - beats[i - 1];
            if (learning) {
                // The learnt stretch is 0.8 + 0.1 = 0.9 ms, just the cap at this tempo, so a sleep
                // ends about 0.1 ms before its beat.
                EXPECT_LT(interval, 150 * kMs + 20 * kUs) << "beat " << i;
            } else {
                // A sleep aimed 0.5 ms before the beat and ending 0.8 ms late overshoots it by 0.3
                // ms, and the loss shows in each interval.
                EXPECT_GE(interval, 150 * kMs + 300 * kUs) << "beat " << i;
            }
        }
    }
}

} // namespace
} // namespace tambrix
