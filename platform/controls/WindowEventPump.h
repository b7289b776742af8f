#pragma once

#include "platform/core/EventPump.h"

namespace tambrix {

// The production EventPump on the window system's messages (its rules: docs/controls.md,
// WindowEventPump).
class WindowEventPump : public EventPump {
public:
    void ProcessMessages() override;
    void WaitForMessages(std::uint32_t milliseconds) override;
};

} // namespace tambrix
