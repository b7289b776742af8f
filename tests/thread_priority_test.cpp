// What the program's threads ask of the scheduler, through a fake of the system calls that also
// keeps the kernel's account of real-time running: a thread at real-time priority that runs too
// long without blocking is sent SIGXCPU (RLIMIT_RTTIME; RealtimeKit's clients set 200 ms). The
// beat loop's runs are checked against that account at every tempo the settings allow.
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/core/priority/ThreadPriorities.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace tambrix {
namespace {

using namespace std::chrono_literals;
using test::RecordingSound;
using test::ScriptedPump;
using test::VirtualClock;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kUs = 1'000;

// The system's side: what a thread may ask for, what it has, and how long it has run at real
// time since it last blocked there (the kernel clears that count only when a real-time thread
// wakes from a block, not when its policy changes).
class FakeScheduler final : public SchedulerCalls {
public:
    const VirtualClock* clock = nullptr; // for the account; without it no time passes
    bool realTimeAllowed = true;
    std::optional<int> realTimeLimit;
    std::optional<std::chrono::microseconds> budget;
    int lowestNice = 20;
    bool niceWithPrivilege = false;
    bool shortSlicesAvailable = true;
    ThreadPriority current;
    int realTimeRequests = 0;
    std::int64_t longestRunWithoutBlock = 0; // ns at real time

    ThreadPriority Current() override { return current; }
    std::optional<int> RealTimeLimit() override { return realTimeLimit; }
    std::optional<std::chrono::microseconds> RealTimeBudget() override { return budget; }
    int LowestNiceAllowed() override { return lowestNice; }
    bool SetRealTime(int priority) override {
        ++realTimeRequests;
        if (!realTimeAllowed)
            return false;
        Account();
        if (current.kind != ThreadPriority::Kind::RealTime)
            since_ = Now();
        current = {ThreadPriority::Kind::RealTime, priority};
        return true;
    }
    bool SetNormal() override {
        Account();
        current = {ThreadPriority::Kind::Normal, nice_};
        return true;
    }
    bool SetShortSlices() override {
        return shortSlicesAvailable && current.kind != ThreadPriority::Kind::RealTime;
    }
    bool SetNice(int nice) override {
        if (nice < lowestNice && !niceWithPrivilege)
            return false;
        nice_ = nice;
        if (current.kind != ThreadPriority::Kind::RealTime)
            current = {nice < 0 ? ThreadPriority::Kind::RaisedNice : ThreadPriority::Kind::Normal,
                       nice};
        return true;
    }

    // The thread blocked from `from` to `to` (virtual time).
    void Blocked(std::int64_t from, std::int64_t to) {
        if (current.kind != ThreadPriority::Kind::RealTime)
            return;
        run_ += from - since_;
        longestRunWithoutBlock = std::max(longestRunWithoutBlock, run_);
        run_ = 0;
        since_ = to;
    }
    // Brings the account up to now, e.g. as a run ends.
    void Account() {
        if (current.kind == ThreadPriority::Kind::RealTime) {
            run_ += Now() - since_;
            since_ = Now();
        }
        longestRunWithoutBlock = std::max(longestRunWithoutBlock, run_);
    }

private:
    std::int64_t Now() const { return clock != nullptr ? clock->Now() : 0; }
    int nice_ = 0;
    std::int64_t since_ = 0, run_ = 0;
};

// A sleep blocks the thread for as long as it takes; it can be made to wake early.
class BlockingClock final : public VirtualClock {
public:
    FakeScheduler* scheduler = nullptr;
    std::int64_t wakesEarlyBy = 0;

    void SleepUntilCounter(std::int64_t reading) override {
        const std::int64_t from = Now();
        VirtualClock::SleepUntilCounter(reading);
        const std::int64_t to = std::max(from, Now() - wakesEarlyBy);
        Advance(to - Now()); // back to the early wake (never before the sleep began)
        if (to > from)
            scheduler->Blocked(from, to);
    }
};

TEST(ThreadPriority, DescribesEachKindInOneForm) {
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::RealTime, 10}.Describe()), "real time 10");
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::RaisedNice, -11}.Describe()), "nice -11");
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::Normal, 0}.Describe()), "normal (nice 0)");
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::Normal, 0, true}.Describe()),
              "normal (nice 0), short slices");
}

// Without real time, the poll's thread asks for short slices where the system has them, and its
// stretch is one that other threads can preempt (so the stretch is kept short).
TEST(PollStretchPriority, AsksForShortSlicesWhereRealTimeIsNotAllowed) {
    for (const bool available : {false, true}) {
        FakeScheduler scheduler;
        scheduler.realTimeAllowed = false;
        scheduler.shortSlicesAvailable = available;
        const PollStretchPriority poll(scheduler);
        EXPECT_EQ(poll.ForThePoll().Describe(),
                  available ? "normal (nice 0), short slices" : "normal (nice 0)");
        EXPECT_TRUE(poll.StretchPreemptible());
    }
    FakeScheduler scheduler;
    const PollStretchPriority poll(scheduler);
    EXPECT_EQ(poll.ForThePoll().Describe(), "real time 10");
    EXPECT_FALSE(poll.StretchPreemptible());
}

TEST(AudioThreadPriority, TakesWhatTheSystemAllowsAndKeepsAGrantFromOutside) {
    const struct {
        const char* name;
        ThreadPriority before;
        bool realTimeAllowed;
        std::optional<int> realTimeLimit;
        int lowestNice;
        bool niceWithPrivilege;
        std::string after;
    } cases[] = {
        {"granted by RealtimeKit",
         {ThreadPriority::Kind::RealTime, 5},
         true,
         95,
         20,
         false,
         "real time 5"},
        {"unlimited (root)", {}, true, std::nullopt, 20, false, "real time 10"},
        {"a high limit", {}, true, 95, 20, false, "real time 10"},
        {"a low limit", {}, true, 3, 20, false, "real time 3"},
        {"nice allowed", {}, false, 0, -20, false, "nice -11"},
        {"a little nice allowed", {}, false, 0, -5, false, "nice -5"},
        {"nothing allowed", {}, false, 0, 20, false, "normal (nice 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScheduler scheduler;
        scheduler.current = c.before;
        scheduler.realTimeAllowed = c.realTimeAllowed;
        scheduler.realTimeLimit = c.realTimeLimit;
        scheduler.lowestNice = c.lowestNice;
        scheduler.niceWithPrivilege = c.niceWithPrivilege;
        EXPECT_EQ(RaiseAudioThread(scheduler).Describe(), c.after);
        EXPECT_EQ(scheduler.current.Describe(), c.after);
    }
}

// A poll is raised only for a sleep that surely blocks first and a stretch within the bound:
// 10 ms, or a tenth of the system's real-time budget where that is less.
TEST(PollStretchPriority, RaisesOnlyForASleepThatBlocksAndAStretchWithinTheBound) {
    const struct {
        const char* name;
        bool allowed;
        std::optional<std::chrono::microseconds> budget;
        long double sleep, stretch;
        bool raised;
    } cases[] = {
        {"an ordinary poll", true, std::nullopt, 0.25L, 0.0005L, true},
        {"under RealtimeKit's budget", true, 200ms, 0.25L, 0.0005L, true},
        {"the longest stretch", true, std::nullopt, 0.25L, 0.010L, true},
        {"a stretch past the bound", true, std::nullopt, 0.25L, 0.0101L, false},
        {"a stretch past a small budget's share", true, 1ms, 0.25L, 0.0005L, false},
        {"the shortest sleep", true, std::nullopt, 0.0001L, 0.0005L, true},
        {"a sleep too short to block", true, std::nullopt, 0.00009L, 0.0005L, false},
        {"a wake-up already past", true, std::nullopt, -0.001L, 0.0005L, false},
        {"a sleep that is no number", true, std::nullopt, std::nanl(""), 0.0005L, false},
        {"real time not allowed", false, std::nullopt, 0.25L, 0.0005L, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScheduler scheduler;
        scheduler.realTimeAllowed = c.allowed;
        scheduler.budget = c.budget;
        PollStretchPriority poll(scheduler);
        EXPECT_EQ(poll.ForThePoll().Describe(),
                  c.allowed ? "real time 10" : "normal (nice 0), short slices");
        EXPECT_EQ(scheduler.current.Describe(), "normal (nice 0)"); // tried once, then lowered

        EXPECT_EQ(poll.Raise(c.sleep, c.stretch), c.raised);
        EXPECT_EQ(scheduler.current.Describe(), c.raised ? "real time 10" : "normal (nice 0)");
        poll.Lower();
        EXPECT_EQ(scheduler.current.Describe(), "normal (nice 0)");
    }
}

TEST(PollStretchPriority, EndsARaiseWhoseSleepDidNotBlock) {
    FakeScheduler scheduler;
    PollStretchPriority poll(scheduler);
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    poll.Woke(0.2L);
    EXPECT_TRUE(poll.Raised());
    poll.Lower();
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    poll.Woke(0.00004L);
    EXPECT_FALSE(poll.Raised());
    EXPECT_EQ(scheduler.current.Describe(), "normal (nice 0)");
}

TEST(PollStretchPriority, EndsAStretchThatRunsPastItsBound) {
    FakeScheduler scheduler;
    scheduler.budget = 50ms; // a share of 5 ms
    PollStretchPriority poll(scheduler);
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    poll.StretchRunning(0.004L);
    EXPECT_TRUE(poll.Raised());
    poll.StretchRunning(0.0051L);
    EXPECT_FALSE(poll.Raised());
    EXPECT_EQ(scheduler.current.Describe(), "normal (nice 0)");
    const int requests = scheduler.realTimeRequests;
    poll.StretchRunning(0.006L); // stays lowered
    poll.Woke(0.25L);
    poll.Lower();
    EXPECT_EQ(scheduler.realTimeRequests, requests);
    EXPECT_EQ(scheduler.current.Describe(), "normal (nice 0)");
}

// Whole runs with the poll's priority under the kernel's account: at every tempo, however short
// or negative its period, the window's thread never runs at real time for longer than the bound
// without blocking, and a run at an ordinary tempo raises every poll.
TEST(PollStretchPriority, NoRunKeepsTheThreadAtRealTimeWithoutBlocking) {
    const struct {
        const char* name;
        const char* settingsTempo;
        const char* typedTempo;
        std::int64_t wakesEarlyBy;
        bool everyPollRaised;
    } cases[] = {
        {"120 per minute", "120", "120", 0, true},
        {"400 per minute", "400", "400", 0, true},
        {"a negative tempo from Wav.dat", "-60", "-60", 0, false},
        {"a typed tempo of 999999", "90", "999999", 0, false},
        {"a period a little longer than the stretch", "90", "100000", 0, false},
        {"a sleep that wakes 300 ms early", "40", "40", 300 * kMs, true},
        {"a sleep that returns at once", "120", "120", 1000 * kMs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockingClock clock;
        FakeScheduler scheduler;
        scheduler.clock = &clock;
        scheduler.budget = 200ms; // what RealtimeKit's clients set
        clock.scheduler = &scheduler;
        clock.wakesEarlyBy = c.wakesEarlyBy;
        ScriptedPump pump(clock);
        RecordingSound sound;
        struct Window : RunHooks {
            BeatSound* sound = nullptr;
            std::string tempoText;
            std::string TempoText() override { return tempoText; }
            void SetReadout(const std::string&) override {}
            void FocusStopButton() override {}
            void BeatDue(std::int64_t reading) override { sound->Beep(reading); }
        } window;
        window.sound = &sound;
        window.tempoText = c.typedTempo;
        MetronomeState state;
        TempoFromSettings(state, c.settingsTempo);
        PollStretchPriority poll(scheduler);
        scheduler.realTimeRequests = 0;
        pump.At(2000 * kMs, [&] { state.StopRequested = true; });

        RunBeats(state, Seams{&clock, &pump, &poll}, window, ".");
        scheduler.Account();

        EXPECT_GE(sound.Readings().size(), 2u); // the run went on and stopped
        EXPECT_LE(scheduler.longestRunWithoutBlock, 10 * kMs + 20 * kUs);
        EXPECT_EQ(scheduler.current.Describe(), "normal (nice 0)");
        if (c.everyPollRaised)
            EXPECT_EQ(scheduler.realTimeRequests, int(sound.Readings().size()));
        else
            EXPECT_EQ(scheduler.realTimeRequests, 0);
    }
}

// This system's own calls, on threads of their own: what a raise reports is what the thread then
// has, and taking it back leaves the thread exactly as it was, whatever the system allows.
TEST(SystemScheduler, WhatIsRaisedIsReportedAndTakenBackWhole) {
    std::thread([] {
        SchedulerCalls& calls = SystemScheduler();
        const ThreadPriority before = calls.Current();
        PollStretchPriority poll(calls);
        EXPECT_EQ(calls.Current(), before); // the trial raise is taken back at once
        if (poll.Raise(1.0L, 0.001L)) {
            EXPECT_EQ(calls.Current(), poll.ForThePoll());
            EXPECT_EQ(poll.ForThePoll().kind, ThreadPriority::Kind::RealTime);
        }
        poll.Lower();
        EXPECT_EQ(calls.Current(), before);
    }).join();
    // Short slices keep the thread's nice level, whether or not the kernel has them.
    std::thread([] {
        SchedulerCalls& calls = SystemScheduler();
        ASSERT_TRUE(calls.SetNice(5));
        const ThreadPriority before = calls.Current();
        const bool taken = calls.SetShortSlices();
        EXPECT_EQ(calls.Current(), before);
        std::printf("(short slices %s here)\n", taken ? "taken" : "not taken");
    }).join();
    std::thread([] {
        SchedulerCalls& calls = SystemScheduler();
        const ThreadPriority got = RaiseAudioThread(calls);
        EXPECT_EQ(calls.Current(), got);
        std::printf("(an audio thread here gets %s)\n", got.Describe().c_str());
        if (got.kind == ThreadPriority::Kind::RealTime) {
            EXPECT_TRUE(calls.SetNormal());
            EXPECT_NE(calls.Current().kind, ThreadPriority::Kind::RealTime);
        }
    }).join();
}

} // namespace
} // namespace tambrix
