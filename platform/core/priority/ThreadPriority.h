#pragma once

#include <string>

namespace tambrix {

// The scheduling a thread runs at, in the one form the program reports it (the beat log, tests).
struct ThreadPriority {
    enum class Kind { RealTime, Raised, Normal };
    Kind kind = Kind::Normal;
    // The system's own figure for it: on Linux the real-time priority or the nice level, on
    // Windows the thread's priority level within its process's class.
    int value = 0;
    // Below real time: given the processor in short slices (ThreadScheduler::AskShortSlices).
    bool shortSlices = false;

    // In this system's words, e.g. on Linux "real time 10", "nice -11", "normal (nice 0)",
    // "normal (nice 0), short slices".
    std::string Describe() const;

    bool operator==(const ThreadPriority&) const = default;
};

} // namespace tambrix
