#pragma once

#include "platform/core/priority/ThreadScheduler.h"
#include "platform/core/priority/linux/LinuxSchedulerCalls.h"
#include "platform/core/priority/linux/RealtimeKit.h"

namespace tambrix {

// The intents on Linux: time-critical is SCHED_FIFO at a priority of 10, or less where
// RLIMIT_RTPRIO is lower (above every normal thread, below the system's own interrupt and
// watchdog threads at 50 and up), whether held or within a bound; high is the nice level that
// desktop sound servers give their own threads, -11, or the lowest that RLIMIT_NICE allows where
// that is higher; normal is SCHED_OTHER at the thread's nice level. Time-critical for a run is what
// the desktop's RealtimeKit lends (SCHED_RR at the same priority, or less where it allows less).
class LinuxThreadScheduler final : public ThreadScheduler {
public:
    // Reads RLIMIT_RTPRIO once: every raise of a poll then asks at that priority with no other
    // call.
    LinuxThreadScheduler(LinuxSchedulerCalls& calls, RealTimeLender& lender);

    ThreadPriority Current() override { return calls_.Current(); }
    bool Ask(PriorityIntent intent) override;
    std::optional<std::chrono::microseconds> RealTimeBudget() override {
        return calls_.RealTimeBudget();
    }
    bool AskShortSlices() override { return calls_.SetShortSlices(); }
    // The thread's kernel id (gettid); RealtimeKit lends another thread real time by it.
    std::uint64_t ThisThread() override;
    std::optional<ThreadPriority> LendTimeCriticalTo(std::uint64_t thread) override;

private:
    bool AskHigh();

    LinuxSchedulerCalls& calls_;
    RealTimeLender& lender_;
    int realTimePriority_;
};

} // namespace tambrix
