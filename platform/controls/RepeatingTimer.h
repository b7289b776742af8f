#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tambrix {

// Runs `onTick` on the window's thread every `interval`, from construction until destruction.
// It fires only while that thread services its messages (the message loop, the event pump's
// waits, a modal box), never from anywhere else, and is entered through Application::Guard.
class RepeatingTimer {
public:
    RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> onTick);
    ~RepeatingTimer();

    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tambrix
