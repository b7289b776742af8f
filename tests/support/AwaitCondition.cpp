/*
 * Polls a condition on the calling thread against a steady-clock deadline.
 */
#include "tests/support/AwaitCondition.h"

#include <thread>

namespace tambrix::test {

bool AwaitCondition(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Tested before the deadline, so even a zero timeout gives one look.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tambrix::test
