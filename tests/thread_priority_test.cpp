// What the program's threads ask of the scheduler, by intent, through a fake scheduler that also
// keeps the kernel's account of real-time running: a thread at real-time priority that runs too
// long without blocking is ended (on Linux with SIGXCPU, RLIMIT_RTTIME; RealtimeKit's clients set
// 200 ms). The beat loop's runs are checked against that account at every tempo the settings
// allow. How Linux maps each intent is tried in thread_priority_linux_test.
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/RunNesting.h"
#include "engine/Tempo.h"
#include "platform/core/priority/PollPriority.h"
#include "platform/core/priority/ThreadPriorities.h"
#include "platform/core/priority/UnboundedWork.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tambrix {

void PrintTo(const ThreadPriority& priority, std::ostream* out) {
    *out << priority.Describe();
}

namespace {

using namespace std::chrono_literals;
using test::RecordingSound;
using test::ScriptedPump;
using test::VirtualClock;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kUs = 1'000;

const ThreadPriority kRealTime{ThreadPriority::Kind::RealTime, 10};
const ThreadPriority kHigh{ThreadPriority::Kind::Raised, 1};
const ThreadPriority kNormal{};
const ThreadPriority kNormalShortSlices{ThreadPriority::Kind::Normal, 0, true};

// The system's side: what a thread may have, what it has, and how long it has run at real time
// since it last blocked there (the kernel clears that count only when a real-time thread wakes
// from a block, not when its policy changes).
class FakeScheduler final : public ThreadScheduler {
public:
    const VirtualClock* clock = nullptr; // for the account; without it no time passes
    bool realTimeAllowed = true;
    bool highAllowed = true;
    std::optional<std::chrono::microseconds> budget;
    bool shortSlicesAvailable = true;
    bool lendsForRun = false; // the desktop's RealtimeKit
    ThreadPriority current;
    int realTimeRequests = 0;
    int runRequests = 0;
    std::int64_t longestRunWithoutBlock = 0; // ns at real time

    ThreadPriority Current() override { return current; }
    bool Ask(PriorityIntent intent) override {
        switch (intent) {
        case PriorityIntent::Normal:
            Account();
            current = own_;
            return true;
        case PriorityIntent::High:
            if (!highAllowed || current.kind == ThreadPriority::Kind::RealTime)
                return false;
            own_ = current = kHigh;
            return true;
        case PriorityIntent::TimeCriticalForRun:
            ++runRequests;
            if (!lendsForRun)
                return false;
            Account();
            since_ = Now();
            current = kRealTime;
            return true;
        case PriorityIntent::TimeCritical:
        case PriorityIntent::TimeCriticalWithinBound:
            break;
        }
        ++realTimeRequests;
        if (!realTimeAllowed)
            return false;
        Account();
        if (current.kind != ThreadPriority::Kind::RealTime)
            since_ = Now();
        current = kRealTime;
        return true;
    }
    std::optional<std::chrono::microseconds> RealTimeBudget() override { return budget; }
    bool AskShortSlices() override {
        return shortSlicesAvailable && current.kind != ThreadPriority::Kind::RealTime;
    }
    std::uint64_t ThisThread() override { return 0; }
    std::optional<ThreadPriority> LendTimeCriticalTo(std::uint64_t thread) override {
        lentTo.push_back(thread);
        return lends;
    }
    std::optional<ThreadPriority> lends; // what the desktop lends another thread; none by default
    std::vector<std::uint64_t> lentTo;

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
    ThreadPriority own_; // below real time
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

// What the poll's priority tells of a hold, in this system's words.
std::string Held() {
    return "held " + kRealTime.Describe();
}
std::string GivenBack(const std::string& why) {
    return "given back: " + why + "; now " + kNormal.Describe();
}

// A wait for the window's events blocks the thread until the pass it ends with.
class BlockingPump final : public ScriptedPump {
public:
    BlockingPump(VirtualClock& clock, FakeScheduler& scheduler) : ScriptedPump(clock) {
        ServiceAlso([this, &clock, &scheduler] {
            if (waiting_)
                scheduler.Blocked(from_, clock.Now());
            waiting_ = false;
        });
        clock_ = &clock;
    }
    void WaitForMessages(std::uint32_t milliseconds) override {
        from_ = clock_->Now();
        waiting_ = true;
        ScriptedPump::WaitForMessages(milliseconds);
    }

private:
    VirtualClock* clock_ = nullptr;
    std::int64_t from_ = 0;
    bool waiting_ = false;
};

// Without real time, the poll's thread asks for short slices where the system has them, and its
// stretch is one that other threads can preempt (so the stretch is kept short).
// A window that beeps every beat and shows the tempo it was given.
struct BeepingWindow final : RunHooks {
    BeepingWindow(BeatSound& sound, std::string tempoText)
        : sound(sound), tempoText(std::move(tempoText)) {}
    BeatSound& sound;
    std::string tempoText;
    std::string TempoText() override { return tempoText; }
    void SetReadout(const std::string&) override {}
    void FocusStopButton() override {}
    void BeatDue(std::int64_t reading) override { sound.Beep(reading); }
};

TEST(PollPriority, AsksForShortSlicesWhereRealTimeIsNotAllowed) {
    for (const bool available : {false, true}) {
        FakeScheduler scheduler;
        scheduler.realTimeAllowed = false;
        scheduler.shortSlicesAvailable = available;
        const PollPriority poll(scheduler);
        EXPECT_EQ(poll.ForThePoll(), available ? kNormalShortSlices : kNormal);
        EXPECT_TRUE(poll.StretchPreemptible());
        EXPECT_EQ(poll.StretchFor(0.5L), WakeUpLateness::kFloorSeconds);
    }
    FakeScheduler scheduler;
    const PollPriority poll(scheduler);
    EXPECT_EQ(poll.ForThePoll(), kRealTime);
    EXPECT_FALSE(poll.StretchPreemptible());
    EXPECT_GT(poll.StretchFor(0.5L), WakeUpLateness::kFloorSeconds);
}

// Where its own raise left the audio thread below real time, the desktop is asked, once, to lend
// that thread real time; a thread at real time is left as it is.
TEST(AudioThreadPriority, BelowRealTimeTheDesktopIsAskedToLendItRealTime) {
    const ThreadPriority lent{ThreadPriority::Kind::RealTime, 10};
    const struct {
        const char* name;
        ThreadPriority got;
        std::optional<ThreadPriority> lends;
        ThreadPriority after;
        std::size_t asks;
    } cases[] = {
        {"at real time already", kRealTime, lent, kRealTime, 0},
        {"raised, and lent", kHigh, lent, lent, 1},
        {"normal, and lent", kNormal, lent, lent, 1},
        {"normal, nothing lends", kNormal, std::nullopt, kNormal, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScheduler scheduler;
        scheduler.lends = c.lends;
        EXPECT_EQ(LendAudioThread(scheduler, c.got, 4242), c.after);
        EXPECT_EQ(scheduler.lentTo, std::vector<std::uint64_t>(c.asks, 4242));
    }
}

TEST(AudioThreadPriority, TakesWhatTheSystemAllowsAndKeepsAGrantFromOutside) {
    const struct {
        const char* name;
        ThreadPriority before;
        bool realTimeAllowed, highAllowed;
        ThreadPriority after;
        int realTimeRequests;
    } cases[] = {
        {"granted by RealtimeKit",
         {ThreadPriority::Kind::RealTime, 5},
         true,
         true,
         {ThreadPriority::Kind::RealTime, 5},
         0},
        {"real time allowed", {}, true, true, kRealTime, 1},
        {"high allowed", {}, false, true, kHigh, 1},
        {"nothing allowed", {}, false, false, kNormal, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScheduler scheduler;
        scheduler.current = c.before;
        scheduler.realTimeAllowed = c.realTimeAllowed;
        scheduler.highAllowed = c.highAllowed;
        EXPECT_EQ(RaiseAudioThread(scheduler), c.after);
        EXPECT_EQ(scheduler.current, c.after);
        EXPECT_EQ(scheduler.realTimeRequests, c.realTimeRequests);
    }
}

// A poll is raised only for a sleep that surely blocks first and a stretch within the bound:
// 10 ms, or a tenth of the system's real-time budget where that is less.
TEST(PollPriority, RaisesOnlyForASleepThatBlocksAndAStretchWithinTheBound) {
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
        PollPriority poll(scheduler);
        EXPECT_EQ(poll.ForThePoll(), c.allowed ? kRealTime : kNormalShortSlices);
        EXPECT_EQ(scheduler.current, kNormal); // tried once, then lowered

        EXPECT_EQ(poll.Raise(c.sleep, c.stretch), c.raised);
        EXPECT_EQ(scheduler.current, c.raised ? kRealTime : kNormal);
        poll.Lower();
        EXPECT_EQ(scheduler.current, kNormal);
    }
}

TEST(PollPriority, EndsARaiseWhoseSleepDidNotBlock) {
    FakeScheduler scheduler;
    PollPriority poll(scheduler);
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    poll.Woke(0.2L);
    EXPECT_TRUE(poll.Raised());
    poll.Lower();
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    poll.Woke(0.00004L);
    EXPECT_FALSE(poll.Raised());
    EXPECT_EQ(scheduler.current, kNormal);
}

TEST(PollPriority, EndsAStretchThatRunsPastItsBound) {
    FakeScheduler scheduler;
    scheduler.budget = 50ms; // a share of 5 ms
    PollPriority poll(scheduler);
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    poll.StretchRunning(0.004L);
    EXPECT_TRUE(poll.Raised());
    poll.StretchRunning(0.0051L);
    EXPECT_FALSE(poll.Raised());
    EXPECT_EQ(scheduler.current, kNormal);
    const int requests = scheduler.realTimeRequests;
    poll.StretchRunning(0.006L); // stays lowered
    poll.Woke(0.25L);
    poll.Lower();
    EXPECT_EQ(scheduler.realTimeRequests, requests);
    EXPECT_EQ(scheduler.current, kNormal);
}

// Whole runs with the poll's priority under the kernel's account: at every tempo, however short
// or negative its period, the window's thread never runs at real time for longer than the bound
// without blocking, and a run at an ordinary tempo raises every poll.
TEST(PollPriority, NoRunKeepsTheThreadAtRealTimeWithoutBlocking) {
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
        BeepingWindow window(sound, c.typedTempo);
        MetronomeState state;
        TempoFromSettings(state, c.settingsTempo);
        PollPriority poll(scheduler);
        scheduler.realTimeRequests = 0;
        pump.At(2000 * kMs, [&] { state.StopRequested = true; });

        RunBeats(state, TimeAndEvents{&clock, &pump, &poll}, window, ".");
        scheduler.Account();

        EXPECT_GE(sound.Readings().size(), 2u); // the run went on and stopped
        EXPECT_LE(scheduler.longestRunWithoutBlock, 10 * kMs + 20 * kUs);
        EXPECT_EQ(scheduler.current, kNormal);
        if (c.everyPollRaised)
            EXPECT_EQ(scheduler.realTimeRequests, int(sound.Readings().size()));
        else
            EXPECT_EQ(scheduler.realTimeRequests, 0);
    }
}

// Where the bounded raise is refused, an outermost run asks once for what the desktop lends and
// holds it to the run's end; a refusal leaves the run at normal priority, and where the bounded
// raise is allowed nothing is asked for the run.
TEST(PollPriority, ARunHoldsLentRealTimeFromItsStartToItsEnd) {
    const struct {
        const char* name;
        bool boundedAllowed, lends;
        ThreadPriority during;
        int runRequests;
        std::vector<std::string> reports;
    } cases[] = {
        {"lent", false, true, kRealTime, 1, {Held(), GivenBack("the run ended")}},
        {"refused", false, false, kNormal, 1, {"refused"}},
        {"the bounded raise allowed", true, true, kNormal, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScheduler scheduler;
        scheduler.realTimeAllowed = c.boundedAllowed;
        scheduler.lendsForRun = c.lends;
        scheduler.shortSlicesAvailable = false;
        PollPriority poll(scheduler);
        std::vector<std::string> reports;
        poll.SetHoldReport([&](const std::string& what) { reports.push_back(what); });
        {
            const RunHold run(&poll);
            EXPECT_EQ(scheduler.current, c.during);
            EXPECT_EQ(poll.HeldForRun(), c.lends && !c.boundedAllowed);
            // Each poll is raised where the run holds real time or the bounded raise is allowed;
            // a held poll asks nothing and stays at real time as it ends.
            const int requests = scheduler.realTimeRequests;
            EXPECT_EQ(poll.Raise(0.25L, 0.0005L), c.boundedAllowed || c.lends);
            poll.Lower();
            EXPECT_EQ(scheduler.current, c.during);
            EXPECT_EQ(scheduler.realTimeRequests, requests + (c.boundedAllowed ? 1 : 0));
        }
        EXPECT_EQ(scheduler.current, kNormal);
        EXPECT_EQ(scheduler.runRequests, c.runRequests);
        EXPECT_EQ(reports, c.reports);
    }
}

// What gives a run's hold back before its end, for the rest of the run: a poll that may not be
// raised (nothing to sleep through, a stretch past the bound), one that broke its bound, and
// work of unbounded length (decoding a sound file). The thread is then at normal priority with
// its short slices, and the run asks nothing more.
TEST(PollPriority, AHoldGoesBackBeforeWhatMayNotRunAtRealTime) {
    const struct {
        const char* name;
        std::function<void(PollPriority&)> what;
        const char* why;
    } cases[] = {
        {"a sleep too short to block", [](PollPriority& p) { p.Raise(0.00009L, 0.0005L); },
         "a poll that may not be raised"},
        {"a stretch past the bound", [](PollPriority& p) { p.Raise(0.25L, 0.011L); },
         "a poll that may not be raised"},
        {"no sleep at all", [](PollPriority& p) { p.NothingToSleepThrough(); },
         "a poll with nothing to sleep through"},
        {"a sleep that did not block",
         [](PollPriority& p) {
             p.Raise(0.25L, 0.0005L);
             p.Woke(0.00001L);
         },
         "a poll past its bound"},
        {"a stretch that ran too long",
         [](PollPriority& p) {
             p.Raise(0.25L, 0.0005L);
             p.StretchRunning(0.0101L);
         },
         "a poll past its bound"},
        {"decoding a sound file", [](PollPriority&) { BeforeUnboundedWork(); },
         "before unbounded work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScheduler scheduler;
        scheduler.realTimeAllowed = false;
        scheduler.lendsForRun = true;
        PollPriority poll(scheduler);
        std::vector<std::string> reports;
        poll.SetHoldReport([&](const std::string& what) { reports.push_back(what); });
        {
            const RunHold run(&poll);
            ASSERT_EQ(PollPriority::HoldingOnThisThread(), &poll);
            c.what(poll);
            EXPECT_FALSE(poll.HeldForRun());
            EXPECT_EQ(PollPriority::HoldingOnThisThread(), nullptr);
            EXPECT_EQ(scheduler.current, kNormal);
            EXPECT_FALSE(poll.Raise(0.25L, 0.0005L)); // the rest of the run at normal priority
            BeforeUnboundedWork();
        }
        EXPECT_EQ(scheduler.runRequests, 1);
        EXPECT_EQ(reports, (std::vector<std::string>{Held(), GivenBack(c.why)}));
    }
    // Another thread's decoding leaves the window's thread's hold alone.
    FakeScheduler scheduler;
    scheduler.realTimeAllowed = false;
    scheduler.lendsForRun = true;
    PollPriority poll(scheduler);
    const RunHold run(&poll);
    std::thread([] { BeforeUnboundedWork(); }).join();
    EXPECT_TRUE(poll.HeldForRun());
}

// Whole runs holding lent real time, under the kernel's account: at every tempo the thread never
// runs at real time for longer than the bound without blocking; a run at an ordinary tempo holds
// it throughout, and one with nothing to sleep through gives it back at its first poll. Starts
// pressed during a run, however many, ask nothing.
TEST(PollPriority, ARunsHoldKeepsTheBoundsAndIsAskedForOnce) {
    const struct {
        const char* name;
        const char* settingsTempo;
        const char* typedTempo;
        int starts; // pressed during the run
        bool heldToTheEnd;
    } cases[] = {
        {"120 per minute", "120", "120", 0, true},
        {"400 per minute", "400", "400", 0, true},
        {"a negative tempo from Wav.dat", "-60", "-60", 0, false},
        {"a typed tempo of 999999", "90", "999999", 0, false},
        {"Start held down at 400 per minute", "400", "400", 3000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockingClock clock;
        FakeScheduler scheduler;
        scheduler.clock = &clock;
        scheduler.budget = 200ms;
        scheduler.realTimeAllowed = false;
        scheduler.lendsForRun = true;
        clock.scheduler = &scheduler;
        BlockingPump pump(clock, scheduler);
        RecordingSound sound;
        BeepingWindow window(sound, c.typedTempo);
        MetronomeState state;
        TempoFromSettings(state, c.settingsTempo);
        PollPriority poll(scheduler);
        std::vector<std::string> reports;
        poll.SetHoldReport([&](const std::string& what) { reports.push_back(what); });
        scheduler.realTimeRequests = 0;
        const TimeAndEvents timeAndEvents{&clock, &pump, &poll};
        RunNesting runs;
        for (int i = 0; i < c.starts; ++i)
            pump.At(200 * kMs + i * kMs / 2,
                    [&] { runs.Start(state, timeAndEvents, window, "."); });
        pump.At(3000 * kMs, [&] { state.StopRequested = true; });

        runs.Start(state, timeAndEvents, window, ".");
        scheduler.Account();

        EXPECT_GE(sound.Readings().size(), 2u);
        EXPECT_LE(scheduler.longestRunWithoutBlock, 10 * kMs + 20 * kUs);
        EXPECT_EQ(scheduler.current, kNormal);
        EXPECT_EQ(scheduler.runRequests, 1);
        EXPECT_EQ(scheduler.realTimeRequests, 0);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0], Held());
        EXPECT_EQ(reports[1], GivenBack(c.heldToTheEnd ? "the run ended"
                                                       : "a poll with nothing to sleep through"));
    }
}

// This system's own scheduler, on threads of their own: what a raise reports is what the thread
// then has, and taking it back leaves the thread exactly as it was, whatever the system allows.
TEST(SystemScheduler, WhatIsRaisedIsReportedAndTakenBackWhole) {
    std::thread([] {
        ThreadScheduler& scheduler = SystemScheduler();
        const ThreadPriority before = scheduler.Current();
        PollPriority poll(scheduler);
        EXPECT_EQ(scheduler.Current(), before); // the trial raise is taken back at once
        if (poll.Raise(1.0L, 0.001L)) {
            EXPECT_EQ(scheduler.Current(), poll.ForThePoll());
            EXPECT_EQ(poll.ForThePoll().kind, ThreadPriority::Kind::RealTime);
        }
        poll.Lower();
        EXPECT_EQ(scheduler.Current(), before);
    }).join();
    // Short slices leave the thread's priority as it was, whether or not the system has them.
    std::thread([] {
        ThreadScheduler& scheduler = SystemScheduler();
        const ThreadPriority before = scheduler.Current();
        const bool taken = scheduler.AskShortSlices();
        EXPECT_EQ(scheduler.Current(), before);
        std::printf("(short slices %s here)\n", taken ? "taken" : "not taken");
    }).join();
    std::thread([] {
        ThreadScheduler& scheduler = SystemScheduler();
        const ThreadPriority got = RaiseAudioThread(scheduler);
        EXPECT_EQ(scheduler.Current(), got);
        std::printf("(an audio thread here gets %s)\n", got.Describe().c_str());
        if (got.kind == ThreadPriority::Kind::RealTime) {
            EXPECT_TRUE(scheduler.Ask(PriorityIntent::Normal));
            EXPECT_NE(scheduler.Current().kind, ThreadPriority::Kind::RealTime);
        }
    }).join();
}

} // namespace
} // namespace tambrix
