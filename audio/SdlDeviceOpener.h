#pragma once

#include "audio/DeviceOpener.h"
#include "audio/OpenedDevice.h"

namespace tambrix {

// The device keeper's opener on SDL2's audio, loaded at run time (SdlLibrary). SDL's audio
// subsystem belongs to one thread at a time (DeviceOpener); the opener starts it anew for each
// opening, since a driver whose server went away opens nothing until it is started again.
class SdlDeviceOpener final : public DeviceOpener {
public:
    // On the window's thread, before any attempt runs: the process's environment for SDL's audio.
    SdlDeviceOpener();
    // Ends the audio subsystem, if that has not happened.
    ~SdlDeviceOpener() override;

    void Run(const std::function<void()>& job) override;
    // The default device, opened paused with a new mixer whose frame clock learns from its first
    // callback.
    std::unique_ptr<OpenedDevice> Open(Clock& clock, const OutputRequest& request) override;
    void Start(OpenedDevice& output) override;
    Mixer::Stats Close(std::unique_ptr<OpenedDevice> output) override;
    void Shutdown() override;
    // As an event (other devices' comings and goings are taken from the queue and passed over),
    // or by its status, should the event queue have been full.
    bool Lost(const OpenedDevice& output) override;

private:
    bool started_ = false; // the audio subsystem
};

} // namespace tambrix
