#pragma once

#include <string>

namespace tambrix {

// The scheduling a thread runs at, in the one form the program reports it (the beat log, tests).
struct ThreadPriority {
    enum class Kind { RealTime, RaisedNice, Normal };
    Kind kind = Kind::Normal;
    int value = 0; // the real-time priority, or the nice level

    // E.g. "real time 10", "nice -11", "normal (nice 0)".
    std::string Describe() const;

    bool operator==(const ThreadPriority&) const = default;
};

} // namespace tambrix
