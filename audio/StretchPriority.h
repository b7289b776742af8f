#pragma once

#include "platform/core/PollPriority.h"

#include <string>

namespace tambrix {

// The window thread's real-time priority for each poll (its sleep, its wake-up and its last
// stretch): SCHED_FIFO within RLIMIT_RTPRIO (or with the privilege to exceed it), back to
// SCHED_OTHER as the poll ends. It
// is tried once, when made; where it is not allowed the stretch runs at normal priority.
// RealtimeKit cannot stand in here: what it lends cannot be handed back and taken again, and it
// grants only a few requests per process within 20 s, fewer than a run has beats.
// Make it on the window's thread; Raise and Lower act on the calling thread.
class StretchPriority final : public PollPriority {
public:
    StretchPriority();

    void Raise() override;
    void Lower() override;

    // For the beat log: e.g. "SCHED_FIFO 10 for the poll", "normal (nice 0) ...".
    const std::string& Describe() const { return description_; }

private:
    bool allowed_ = false;
    int priority_ = 0;
    std::string description_;
};

} // namespace tambrix
