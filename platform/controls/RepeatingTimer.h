#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tambrix {

// Runs `onTick` on the window's thread every `interval` while it lives (its rules:
// docs/controls.md, RepeatingTimer).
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
