#pragma once

#include "audio/Mixer.h"
#include "audio/OpenedDevice.h"
#include "platform/core/Clock.h"

#include <functional>
#include <memory>

namespace tambrix {

// What the device keeper asks of the system's audio: the one seam between the keeper's rules and
// the sound server. Production: SdlDeviceOpener; tests: a fake.
//
// Run, and every call made inside it, belongs to one thread at a time: an attempt's (opening or
// closing a device) or the final close's. Lost belongs to the window's thread and is asked only
// while no attempt runs.
class DeviceOpener {
public:
    virtual ~DeviceOpener() = default;

    // Runs `job` on a thread whose data the audio library frees again, and waits for it.
    virtual void Run(const std::function<void()>& job) = 0;
    // Starts the audio system anew and opens the default device, paused, with a new mixer whose
    // callback reads `clock`. Null when none opens.
    virtual std::unique_ptr<OpenedDevice> Open(Clock& clock, const OutputRequest& request) = 0;
    // Starts an opened device's callback.
    virtual void Start(OpenedDevice& output) = 0;
    // Closes a device; its callback has ended when this returns, so its mixer and every sound it
    // held are free. May block for as long as the sound server does not answer. What its mixer
    // counted.
    virtual Mixer::Stats Close(std::unique_ptr<OpenedDevice> output) = 0;
    // Ends the audio system, at the program's end. May block like Close.
    virtual void Shutdown() = 0;

    // Whether the device in use was lost (removed, or stopped by the system).
    virtual bool Lost(const OpenedDevice& output) = 0;
};

} // namespace tambrix
