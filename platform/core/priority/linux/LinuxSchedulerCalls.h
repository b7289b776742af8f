#pragma once

#include "platform/core/priority/ThreadPriority.h"

#include <chrono>
#include <optional>

namespace tambrix {

// Linux's calls behind thread priority, each acting on the calling thread, and the limits that say
// what an unprivileged thread may ask for. Tests use a fake, so that the mapping of the intents
// (LinuxThreadScheduler) can be tried for every limit the system sets.
class LinuxSchedulerCalls {
public:
    virtual ~LinuxSchedulerCalls() = default;

    // SCHED_FIFO or SCHED_RR with its priority, else the nice level, as the kernel has it now.
    virtual ThreadPriority Current() = 0;
    // RLIMIT_RTPRIO's soft limit, or nothing when unlimited.
    virtual std::optional<int> RealTimeLimit() = 0;
    // RLIMIT_RTTIME's soft limit, or nothing when unlimited.
    virtual std::optional<std::chrono::microseconds> RealTimeBudget() = 0;
    // The lowest nice level allowed without privilege (from RLIMIT_NICE).
    virtual int LowestNiceAllowed() = 0;

    virtual bool SetRealTime(int priority) = 0; // SCHED_FIFO
    // SCHED_OTHER; the nice level stays, and so does SCHED_RESET_ON_FORK.
    virtual bool SetNormal() = 0;
    virtual bool SetNice(int nice) = 0;
    // The shortest slice the kernel grants, for a SCHED_OTHER thread (Linux 6.12 and later).
    virtual bool SetShortSlices() = 0;
};

// The kernel's own calls.
LinuxSchedulerCalls& KernelSchedulerCalls();

} // namespace tambrix
