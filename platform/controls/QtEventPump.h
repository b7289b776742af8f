#pragma once

#include "platform/core/EventPump.h"

namespace tambrix {

// The production EventPump: handles the events that Qt has pending for this thread, re-entrantly
// (handlers, including a nested run of the beat loop, run inside); while there are none, the
// thread sleeps in Qt's dispatcher.
class QtEventPump : public EventPump {
public:
    void ProcessMessages() override;
    void WaitForMessages(std::uint32_t milliseconds) override;
};

} // namespace tambrix
