#pragma once

#include <cstdint>

namespace tambrix {

// Services the window's events, re-entrantly: handlers may run inside.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Services every pending event once and returns.
    virtual void ProcessMessages() = 0;
    // Services the pending events in their order of arrival; when there are none, blocks until
    // the next one arrives (and services it) or `milliseconds` have passed, whichever is first.
    virtual void WaitForMessages(std::uint32_t milliseconds) = 0;
};

} // namespace tambrix
