#pragma once

#include <string>

namespace tambrix {

// The scheduling a thread runs at, in the one form the program reports it (the beat log, tests).
struct ThreadPriority {
    enum class Kind { RealTime, RaisedNice, Normal };
    Kind kind = Kind::Normal;
    int value = 0; // the real-time priority, or the nice level
    // Below real time: given the processor in short slices (SchedulerCalls::SetShortSlices).
    bool shortSlices = false;

    // E.g. "real time 10", "nice -11", "normal (nice 0)", "normal (nice 0), short slices".
    std::string Describe() const;

    bool operator==(const ThreadPriority&) const = default;
};

} // namespace tambrix
