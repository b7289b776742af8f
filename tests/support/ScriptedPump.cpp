#include "tests/support/ScriptedPump.h"

#include "tests/support/VirtualClock.h"

#include <algorithm>

namespace tambrix::test {

void ScriptedPump::At(std::int64_t nanos, std::function<void()> action) {
    script_.push_back({nanos, nextOrder_++, std::move(action)});
}

void ScriptedPump::After(std::int64_t nanos, std::function<void()> action) {
    At(clock_.Now() + nanos, std::move(action));
}

void ScriptedPump::ProcessMessages() {
    ++passes_;
    if (service_)
        service_();
    for (;;) {
        // Re-read the time and the script each round: an action may have run a nested loop that
        // moved time on and consumed or added entries.
        const auto now = clock_.Now();
        auto next = script_.end();
        for (auto it = script_.begin(); it != script_.end(); ++it) {
            if (it->due <= now && (next == script_.end() || it->due < next->due ||
                                   (it->due == next->due && it->order < next->order)))
                next = it;
        }
        if (next == script_.end())
            break;
        auto action = std::move(next->action);
        script_.erase(next);
        action();
    }
    if (everyPass_)
        everyPass_();
}

void ScriptedPump::WaitForMessages(std::uint32_t milliseconds) {
    const std::int64_t now = clock_.Now();
    // The tick count goes up by `milliseconds` at that many millisecond boundaries from now.
    constexpr std::int64_t kMs = 1'000'000;
    std::int64_t until = (now / kMs + static_cast<std::int64_t>(milliseconds)) * kMs;
    for (const Entry& entry : script_)
        until = std::min(until, std::max(entry.due, now));
    clock_.Advance(until - now);
    ProcessMessages();
}

} // namespace tambrix::test
