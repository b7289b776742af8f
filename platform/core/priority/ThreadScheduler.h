#pragma once

#include "platform/core/priority/ThreadPriority.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace tambrix {

// What a thread asks of the scheduler: the need it has, not a system's setting. Each system maps
// every intent onto its own calls (linux/, windows/).
enum class PriorityIntent {
    // The thread's own priority below real time: what every thread runs at, and where a raised
    // one goes back to.
    Normal,
    // Above the machine's normal threads without real time: what the audio thread takes where
    // real time is refused.
    High,
    // Real time, held for the thread's life: the audio thread, which blocks for every callback.
    TimeCritical,
    // Real time for a bounded stretch, given back as it ends and asked for again the next time:
    // the poll's.
    TimeCriticalWithinBound,
    // Real time lent by the desktop for a run of beats, held from the run's start to its end and
    // given back with Normal: what the window's thread asks for once per run where the bounded
    // raise is refused (PollPriority). False where nothing lends it.
    TimeCriticalForRun,
};

// A system's scheduler, as the program's threads see it: every call acts on the calling thread,
// but LendTimeCriticalTo. Tests use a fake, so that the rules above it can be tried for everything
// a system may say.
class ThreadScheduler {
public:
    virtual ~ThreadScheduler() = default;

    // What the thread runs at now, as the system has it: another process (RealtimeKit) may have
    // changed it from outside.
    virtual ThreadPriority Current() = 0;
    // Gives the thread what this system maps `intent` onto. False where the system refuses it
    // (real time not allowed, say); the thread then keeps what it had.
    virtual bool Ask(PriorityIntent intent) = 0;
    // How long a thread at real time may run without blocking before the system ends it (on
    // Linux RLIMIT_RTTIME's soft limit, which RealtimeKit's clients set), or nothing where the
    // system sets no such limit.
    virtual std::optional<std::chrono::microseconds> RealTimeBudget() = 0;
    // Asks that the thread, at its normal priority, be given the processor in short slices: a
    // thread that wakes with a short slice takes the processor from one in the middle of a long
    // one, instead of waiting for that slice to end. True where the system took it; false where
    // it has no such thing.
    virtual bool AskShortSlices() = 0;

    // The calling thread's identity in this system's terms, for LendTimeCriticalTo.
    virtual std::uint64_t ThisThread() = 0;
    // Has the desktop lend `thread` (another thread of this process, as it read ThisThread) real
    // time for the rest of its life, where that thread may not wait for the asking itself (the
    // audio thread in its callback). A blocking call to the desktop: made from a thread that may
    // wait. What the thread then runs at, or nothing where nothing lends it.
    virtual std::optional<ThreadPriority> LendTimeCriticalTo(std::uint64_t thread) = 0;
};

// This system's scheduler; stateless, shared by every thread.
ThreadScheduler& SystemScheduler();

} // namespace tambrix
