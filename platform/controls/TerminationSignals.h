#pragma once

#include <functional>
#include <memory>

namespace tambrix {

// Turns a request from outside to end the program (on Linux SIGTERM, SIGHUP and SIGINT: log-off,
// shut-down, a terminal's Ctrl+C) into a call of `onRequest` on the window's thread, delivered
// through its message queue like any other event: inside a run it is handled in the next coarse
// wait, as a click on the close box would be.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onRequest);
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tambrix
