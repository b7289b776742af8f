#pragma once

namespace tambrix {

// The window thread's priority for the short last stretch of a beat's poll, where it reads the
// counter in a loop: raised on entering the stretch, back to normal as it ends. Only the stretch
// runs raised, so a busy machine cannot preempt the beat's reading and nothing else the thread
// does (the window's events) ever runs at that priority.
class PollPriority {
public:
    virtual ~PollPriority() = default;
    virtual void Raise() = 0;
    virtual void Lower() = 0;
};

} // namespace tambrix
