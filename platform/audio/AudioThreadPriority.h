#pragma once

#include <string>

namespace tambrix {

// The scheduling that the audio thread got. The window's thread spins for a whole run on one of
// the cores, so an audio thread at normal priority can be held up long enough for the device to
// run dry; the audio callback therefore raises its own thread's priority the first time it runs.
struct ThreadPriority {
    enum class Kind { RealTime, RaisedNice, Normal };
    Kind kind = Kind::Normal;
    int value = 0; // the real-time priority, or the nice level

    // E.g. "SCHED_FIFO 10", "nice -11", "normal (nice 0)".
    std::string Describe() const;
};

// Raises the calling thread's priority as far as the system lets it: SCHED_FIFO where
// RLIMIT_RTPRIO allows it (or with the privilege to exceed it), else the lowest nice level that
// RLIMIT_NICE allows, else nothing. Returns what the thread has afterwards.
ThreadPriority RaiseCurrentThreadPriority();

} // namespace tambrix
