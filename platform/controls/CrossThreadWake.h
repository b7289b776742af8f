#pragma once

#include <functional>
#include <memory>

namespace tambrix {

// Runs `onWake` on the window's thread soon after any other thread asked for it, through the
// window's message queue (its rules: docs/controls.md, CrossThreadWake). Made and destroyed on
// the window's thread.
class CrossThreadWake {
public:
    explicit CrossThreadWake(std::function<void()> onWake);
    ~CrossThreadWake();

    CrossThreadWake(const CrossThreadWake&) = delete;
    CrossThreadWake& operator=(const CrossThreadWake&) = delete;

    // What a thread calls to ask for the wake: safe from any thread at any time, also once the
    // instance is gone (it then does nothing), and it never waits for the window's thread. Asks
    // made before the wake they asked for has run are answered by that one run.
    std::function<void()> Asker() const;

    struct Shared; // what an asker keeps alive
private:
    std::shared_ptr<Shared> shared_;
};

} // namespace tambrix
