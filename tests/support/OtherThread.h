#pragma once

#include <functional>
#include <thread>

namespace tambrix::test {

// Calls `call` `times` times on a thread of its own and waits for that thread to end.
inline void CallFromAnotherThread(const std::function<void()>& call, int times = 1) {
    std::thread([&call, times] {
        for (int i = 0; i < times; ++i)
            call();
    }).join();
}

} // namespace tambrix::test
