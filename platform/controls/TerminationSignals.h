#pragma once

#include <functional>
#include <memory>

namespace tambrix {

// While an instance lives, a request from outside to end the program reaches the window's
// thread as a call of `onRequest` (its rules: docs/controls.md, TerminationSignals).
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
