#pragma once

#include "platform/core/EventPump.h"

namespace tambrix {

// The production EventPump: handles the messages that the window's thread has pending,
// re-entrantly (handlers, including a nested run of the beat loop, run inside); while there are
// none, WaitForMessages sleeps in the window system until a message arrives or its time is up.
class WindowEventPump : public EventPump {
public:
    void ProcessMessages() override;
    void WaitForMessages(std::uint32_t milliseconds) override;
};

} // namespace tambrix
