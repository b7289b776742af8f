#pragma once

#include "platform/core/priority/ThreadPriority.h"

#include <chrono>
#include <optional>

namespace tambrix {

// The system calls behind thread priority, each acting on the calling thread, and the limits that
// say what an unprivileged thread may ask for. One implementation per operating system; tests
// use a fake, so that the rules in ThreadPriorities can be tried for every limit a system sets.
class SchedulerCalls {
public:
    virtual ~SchedulerCalls() = default;

    // What the thread runs at now, as the system has it: another process (RealtimeKit) may have
    // changed it from outside.
    virtual ThreadPriority Current() = 0;
    // The highest real-time priority allowed without privilege, or nothing when unlimited.
    virtual std::optional<int> RealTimeLimit() = 0;
    // How long a real-time thread may run without blocking before the system signals it (on
    // Linux RLIMIT_RTTIME's soft limit, which RealtimeKit's clients set), or nothing when
    // unlimited.
    virtual std::optional<std::chrono::microseconds> RealTimeBudget() = 0;
    // The lowest nice level allowed without privilege.
    virtual int LowestNiceAllowed() = 0;

    virtual bool SetRealTime(int priority) = 0;
    // Real time for a thread that renders sound, where the system has its own service for such
    // threads (Windows: MMCSS); elsewhere the same as SetRealTime.
    virtual bool SetAudioRealTime(int priority) { return SetRealTime(priority); }
    // Back to the normal policy; the nice level stays.
    virtual bool SetNormal() = 0;
    virtual bool SetNice(int nice) = 0;
    // Asks that the thread, at its normal priority, be given the processor in short slices: a
    // thread that wakes with a short slice takes the processor from one in the middle of a long
    // one, instead of waiting for that slice to end (up to a scheduler tick, several
    // milliseconds). True where the system took it; where it has no such setting, false.
    virtual bool SetShortSlices() { return false; }
};

// This system's calls; stateless, shared by every thread.
SchedulerCalls& SystemScheduler();

} // namespace tambrix
