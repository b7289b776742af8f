#pragma once

#include <chrono>
#include <functional>

namespace tambrix::test {

// Looks at `done` every millisecond until it holds: for state that another thread changes and
// that tells no one when it does (a device's callbacks, its keeper's state). False once `timeout`
// has passed, which only a broken program takes.
bool AwaitCondition(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

} // namespace tambrix::test
