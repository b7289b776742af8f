#pragma once

#include <string>

namespace tambrix {

// The scheduling that a thread got. On a busy machine an audio thread at normal priority can be
// held up long enough for the device to run dry; the audio callback therefore raises its own
// thread's priority the first time it runs.
struct ThreadPriority {
    enum class Kind { RealTime, RaisedNice, Normal };
    Kind kind = Kind::Normal;
    int value = 0; // the real-time priority, or the nice level

    // E.g. "real time 10", "nice -11", "normal (nice 0)".
    std::string Describe() const;
};

// The SCHED_FIFO priority asked for: 10, or less where RLIMIT_RTPRIO is lower (and above 0).
int RealTimePriorityAllowed();

// Raises the calling thread's priority as far as the system lets it: SCHED_FIFO where
// RLIMIT_RTPRIO allows it (or with the privilege to exceed it), else the lowest nice level that
// RLIMIT_NICE allows, else nothing. A thread already at real time (SDL's audio thread that
// RealtimeKit raised as it started) is left as it is. Returns what the thread has afterwards.
ThreadPriority RaiseCurrentThreadPriority();

} // namespace tambrix
