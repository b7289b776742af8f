#pragma once

#include "platform/core/PollPriority.h"
#include "platform/core/priority/SchedulerCalls.h"

#include <chrono>

namespace tambrix {

// What the program's threads may ask of the scheduler, in one place. A thread at real-time
// priority that never blocks takes a processor from everything else, and the system ends it (on
// Linux with SIGXCPU once RLIMIT_RTTIME is spent), so a thread is raised only where it blocks
// often: the audio thread, which waits for every callback, and the window's thread for a poll
// that begins with a sleep and reads the counter only for a bounded stretch after it.

// The real-time priority asked for: 10, or less where the system's limit is lower (and above 0).
// Above every normal thread, below the system's own interrupt and watchdog threads (50 and up).
int RealTimePriorityToAsk(SchedulerCalls& calls);

// Raises the audio thread as far as the system lets it: real time where allowed (or with the
// privilege to exceed the limit), else the lowest nice level allowed, else nothing. A thread
// already at real time (SDL's audio thread that RealtimeKit raised as it started) keeps what it
// has. On a busy machine an audio thread at normal priority can be held up long enough for the
// device to run dry. Returns what the thread has afterwards.
ThreadPriority RaiseAudioThread(SchedulerCalls& calls);

// The window thread's real-time priority for a beat's poll: raised before its sleep, so that its
// wake-up is not queued behind the machine's other work and its last stretch is not preempted,
// and back to normal as the poll ends. It is tried once, when made; where it is not allowed every
// poll runs at normal priority, and the thread asks for short slices instead: its wake-up then
// takes the processor from a thread in the middle of a long slice (a sound server's mixing, say)
// rather than waiting for that slice to end, which on an otherwise idle machine made about one
// beat in fifty up to 3 ms late. RealtimeKit cannot stand in here: what it lends cannot be handed
// back and taken again, and it grants only a few requests per process within 20 s, fewer than a
// run has beats. Make it on the window's thread; every call acts on the calling thread.
//
// Bounded so that no poll can get the program killed: a raise is refused where the sleep is too
// short to be sure the thread blocks first (a tiny or negative period), or where the stretch
// asked for is longer than the bound. A sleep that returned without taking time (it cannot have
// blocked) lowers the thread as it returns, and a stretch that runs past the bound all the same
// (a sleep that woke early) is lowered there. The bound is kLongestStretch, or a tenth of the
// system's real-time budget where that is less, read at every raise (RealtimeKit's clients set it
// as the audio thread starts, after this is made).
class PollStretchPriority final : public PollPriority {
public:
    static constexpr std::chrono::microseconds kShortestSleep{100};
    static constexpr std::chrono::microseconds kLongestStretch{10'000};

    explicit PollStretchPriority(SchedulerCalls& calls);

    bool Raise(long double sleepSeconds, long double stretchSeconds) override;
    void Woke(long double sleptSeconds) override;
    void StretchRunning(long double seconds) override;
    void Lower() override;

    // What a granted raise gives: real time, or the thread's own normal priority.
    const ThreadPriority& ForThePoll() const { return forThePoll_; }
    bool Raised() const { return raised_; }
    // Whether the poll's last stretch runs where the machine's other threads can preempt it.
    bool StretchPreemptible() const { return forThePoll_.kind != ThreadPriority::Kind::RealTime; }
    // The longest raised stretch that the system's budget allows now.
    std::chrono::microseconds LongestStretch();

private:
    SchedulerCalls& calls_;
    ThreadPriority forThePoll_;
    bool allowed_ = false;
    bool raised_ = false;
    long double bound_ = 0; // seconds, for the stretch now raised
};

} // namespace tambrix
