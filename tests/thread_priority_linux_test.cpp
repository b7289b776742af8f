// How Linux maps each intent onto its calls, through a fake of them: SCHED_FIFO within
// RLIMIT_RTPRIO, the nice levels within RLIMIT_NICE, RLIMIT_RTTIME as the real-time budget,
// RealtimeKit for a run's hold; and the kernel's own calls where the fake cannot tell.
#include "platform/core/priority/PollPriority.h"
#include "platform/core/priority/ThreadPriorities.h"
#include "platform/core/priority/linux/LinuxThreadScheduler.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace tambrix {
namespace {

using namespace std::chrono_literals;

class FakeCalls final : public LinuxSchedulerCalls {
public:
    bool realTimeAllowed = true;
    std::optional<int> realTimeLimit;
    std::optional<std::chrono::microseconds> budget;
    int lowestNice = 20;
    bool niceWithPrivilege = false;
    bool shortSlicesAvailable = true;
    ThreadPriority current;

    ThreadPriority Current() override { return current; }
    std::optional<int> RealTimeLimit() override { return realTimeLimit; }
    std::optional<std::chrono::microseconds> RealTimeBudget() override { return budget; }
    int LowestNiceAllowed() override { return lowestNice; }
    bool SetRealTime(int priority) override {
        if (!realTimeAllowed)
            return false;
        current = {ThreadPriority::Kind::RealTime, priority};
        return true;
    }
    bool SetNormal() override {
        current = {nice_ < 0 ? ThreadPriority::Kind::Raised : ThreadPriority::Kind::Normal, nice_};
        return true;
    }
    bool SetNice(int nice) override {
        if (nice < lowestNice && !niceWithPrivilege)
            return false;
        nice_ = nice;
        if (current.kind != ThreadPriority::Kind::RealTime)
            SetNormal();
        return true;
    }
    bool SetShortSlices() override {
        return shortSlicesAvailable && current.kind != ThreadPriority::Kind::RealTime;
    }

private:
    int nice_ = 0;
};

// RealtimeKit: SCHED_RR at the priority asked for, or at most `most`.
class FakeLender final : public RealTimeLender {
public:
    FakeCalls* calls = nullptr;
    bool lends = false;
    int most = 20;
    int asks = 0;

    bool LendToThisThread(int priority) override {
        ++asks;
        if (!lends)
            return false;
        calls->current = {ThreadPriority::Kind::RealTime, std::min(priority, most)};
        return true;
    }
    std::optional<int> LendToThread(pid_t thread, int priority) override {
        ++asks;
        lentTo = thread;
        return lends ? std::optional<int>(std::min(priority, most)) : std::nullopt;
    }
    pid_t lentTo = 0;
};

TEST(LinuxThreadPriority, DescribesEachKindInOneForm) {
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::RealTime, 10}.Describe()), "real time 10");
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::Raised, -11}.Describe()), "nice -11");
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::Normal, 0}.Describe()), "normal (nice 0)");
    EXPECT_EQ((ThreadPriority{ThreadPriority::Kind::Normal, 0, true}.Describe()),
              "normal (nice 0), short slices");
}

TEST(LinuxThreadPriority, TheAudioThreadTakesWhatTheLimitsAllow) {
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
        FakeCalls calls;
        calls.current = c.before;
        calls.realTimeAllowed = c.realTimeAllowed;
        calls.realTimeLimit = c.realTimeLimit;
        calls.lowestNice = c.lowestNice;
        calls.niceWithPrivilege = c.niceWithPrivilege;
        FakeLender lender;
        LinuxThreadScheduler scheduler(calls, lender);
        EXPECT_EQ(RaiseAudioThread(scheduler).Describe(), c.after);
        EXPECT_EQ(lender.asks, 0); // SDL asks RealtimeKit for the audio thread
        EXPECT_EQ(calls.current.Describe(), c.after);
    }
}

// The poll's real time within RLIMIT_RTPRIO, its bound within RLIMIT_RTTIME, short slices where
// real time is refused; and back to the normal policy at the nice level the thread had.
TEST(LinuxThreadPriority, ThePollsPriorityFollowsTheLimits) {
    FakeCalls calls;
    calls.realTimeLimit = 3;
    calls.budget = 50ms;
    FakeLender lender;
    LinuxThreadScheduler scheduler(calls, lender);
    PollPriority poll(scheduler);
    EXPECT_EQ(poll.ForThePoll().Describe(), "real time 3");
    EXPECT_EQ(poll.LongestStretch(), 5ms);
    ASSERT_TRUE(poll.Raise(0.25L, 0.0005L));
    EXPECT_EQ(calls.current.Describe(), "real time 3");
    poll.Lower();
    EXPECT_EQ(calls.current.Describe(), "normal (nice 0)");

    FakeCalls refused;
    refused.realTimeAllowed = false;
    LinuxThreadScheduler refusing(refused, lender);
    EXPECT_EQ(PollPriority(refusing).ForThePoll().Describe(), "normal (nice 0), short slices");
    EXPECT_EQ(lender.asks, 0);
}

// Where RLIMIT_RTPRIO refuses real time, a run asks RealtimeKit once, holds what it lends at the
// priority the poll would have had (or RealtimeKit's most) and gives it back at the run's end;
// where RLIMIT_RTPRIO allows it, each poll raises itself and RealtimeKit is never asked.
TEST(LinuxThreadPriority, ARunHoldsWhatRealtimeKitLends) {
    const struct {
        const char* name;
        bool realTimeAllowed, lends;
        int most;
        const char* held;
        int asks;
    } cases[] = {
        {"RealtimeKit lends", false, true, 20, "real time 10", 1},
        {"RealtimeKit lends less", false, true, 4, "real time 4", 1},
        {"RealtimeKit refuses", false, false, 20, "normal (nice 0)", 1},
        {"RLIMIT_RTPRIO allows", true, true, 20, "normal (nice 0)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCalls calls;
        calls.realTimeAllowed = c.realTimeAllowed;
        FakeLender lender;
        lender.calls = &calls;
        lender.lends = c.lends;
        lender.most = c.most;
        LinuxThreadScheduler scheduler(calls, lender);
        PollPriority poll(scheduler);
        {
            const RunHold run(&poll);
            EXPECT_EQ(calls.current.Describe(), c.held);
        }
        EXPECT_EQ(calls.current.Describe(), "normal (nice 0)");
        EXPECT_EQ(lender.asks, c.asks);
    }
}

// The kernel's calls: short slices keep the thread's nice level, whether or not the kernel has
// them.
// Another thread (the audio thread) is lent real time by RealtimeKit by its kernel id, at the
// priority the poll's would have, or RealtimeKit's most.
TEST(LinuxThreadPriority, AnotherThreadIsLentRealTimeByItsKernelId) {
    const struct {
        bool lends;
        int most;
        std::optional<ThreadPriority> lent;
    } cases[] = {
        {true, 20, ThreadPriority{ThreadPriority::Kind::RealTime, 10}},
        {true, 4, ThreadPriority{ThreadPriority::Kind::RealTime, 4}},
        {false, 20, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeCalls calls;
        FakeLender lender;
        lender.calls = &calls;
        lender.lends = c.lends;
        lender.most = c.most;
        LinuxThreadScheduler scheduler(calls, lender);
        EXPECT_EQ(scheduler.LendTimeCriticalTo(31337), c.lent);
        EXPECT_EQ(lender.lentTo, 31337);
        EXPECT_EQ(calls.current.Describe(), "normal (nice 0)"); // the asking thread is untouched
    }
    FakeCalls calls;
    FakeLender lender;
    LinuxThreadScheduler scheduler(calls, lender);
    EXPECT_EQ(scheduler.ThisThread(), std::uint64_t(::syscall(SYS_gettid)));
}

TEST(LinuxThreadPriority, ShortSlicesKeepTheNiceLevel) {
    std::thread([] {
        LinuxSchedulerCalls& calls = KernelSchedulerCalls();
        ASSERT_TRUE(calls.SetNice(5));
        const ThreadPriority before = calls.Current();
        const bool taken = SystemScheduler().AskShortSlices();
        EXPECT_EQ(calls.Current(), before);
        std::printf("(short slices %s here)\n", taken ? "taken" : "not taken");
    }).join();
}

} // namespace
} // namespace tambrix
