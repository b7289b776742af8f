#pragma once

#include "platform/core/EventPump.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tambrix::test {

class VirtualClock;

// An EventPump that delivers scripted actions (a click, a key, a close...) when they are due.
// ProcessMessages runs every action whose time has come by the clock's current virtual time, in
// the order of their times (ties in the order they were added), each exactly once. An action is
// taken off the script before it runs, so it may re-enter the beat loop (a nested Start) and the
// nested loop's own passes deliver the actions that fall due meanwhile.
// WaitForMessages moves virtual time on to the next scripted action or to the moment the tick
// count has gone up by the wait's milliseconds, whichever comes first, and then makes a pass; every
// pass counts in Passes(). ServiceAlso adds a service run on every pass, e.g. Qt's real event queue
// for tests with real widgets.
class ScriptedPump : public EventPump {
public:
    explicit ScriptedPump(VirtualClock& clock) : clock_(clock) {}

    // Schedules `action` at virtual time `nanos`.
    void At(std::int64_t nanos, std::function<void()> action);
    // Schedules `action` at the clock's current virtual time + `nanos`.
    void After(std::int64_t nanos, std::function<void()> action);
    // Runs `action` on every pass (after the scripted ones), e.g. to observe the loop.
    void OnEveryPass(std::function<void()> action) { everyPass_ = std::move(action); }
    // Runs `service` on every pass, before the scripted actions; null for none.
    void ServiceAlso(std::function<void()> service) { service_ = std::move(service); }

    void ProcessMessages() override;
    void WaitForMessages(std::uint32_t milliseconds) override;

    std::int64_t Passes() const { return passes_; }
    std::size_t Pending() const { return script_.size(); }

private:
    struct Entry {
        std::int64_t due;
        std::uint64_t order;
        std::function<void()> action;
    };

    VirtualClock& clock_;
    std::vector<Entry> script_;
    std::function<void()> everyPass_;
    std::uint64_t nextOrder_ = 0;
    std::int64_t passes_ = 0;
    std::function<void()> service_;
};

} // namespace tambrix::test
