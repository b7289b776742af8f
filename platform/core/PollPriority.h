#pragma once

namespace tambrix {

// The window thread's priority for a beat's poll: raised as the poll begins (the thread then
// sleeps, taking no processor, until the short last stretch where it reads the counter), back to
// normal as the poll ends. So the thread runs raised only for its wake-up and that stretch, and
// nothing else the thread does (the window's events) ever runs at that priority. Where the system
// grants the raised priority, a busy machine can neither delay the wake-up nor preempt the beat's
// reading; where it does not, the poll runs at the thread's own priority.
class PollPriority {
public:
    virtual ~PollPriority() = default;
    virtual void Raise() = 0;
    virtual void Lower() = 0;
};

} // namespace tambrix
