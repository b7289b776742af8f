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
    // Raises the calling thread for a poll that is about to sleep for `sleepSeconds` and then
    // read the counter for about `stretchSeconds`. Returns whether it did: a raise is refused
    // where the sleep is too short to be sure the thread blocks first, or the stretch is longer
    // than the system lets a thread run raised without blocking.
    virtual bool Raise(long double sleepSeconds, long double stretchSeconds) = 0;
    // The raised thread is back from its sleep after `sleptSeconds`: a sleep that hardly took any
    // time did not block, and the thread goes back to its own priority there and then.
    virtual void Woke(long double sleptSeconds) = 0;
    // The raised stretch has read the counter for `seconds` since the thread woke; past its bound
    // the thread goes back to its own priority there and then.
    virtual void StretchRunning(long double seconds) = 0;
    // Back to the thread's own priority; nothing when it is not raised.
    virtual void Lower() = 0;
};

} // namespace tambrix
