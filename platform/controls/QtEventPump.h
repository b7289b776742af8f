#pragma once

#include "platform/core/EventPump.h"

namespace tambrix {

// The production EventPump: handles every event that Qt has pending for this thread, once,
// re-entrantly (handlers, including a nested run of the beat loop, run inside).
class QtEventPump : public EventPump {
public:
    void ProcessMessages() override;
};

} // namespace tambrix
