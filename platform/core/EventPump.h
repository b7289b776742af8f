#pragma once

namespace tambrix {

// Services the window's pending events once, re-entrantly: handlers may run inside.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessMessages() = 0;
};

} // namespace tambrix
