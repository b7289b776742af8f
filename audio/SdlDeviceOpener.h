#pragma once

#include "audio/DeviceOpener.h"
#include "audio/OpenedDevice.h"

namespace tambrix {

// The device keeper's opener on SDL2's audio.
class SdlDeviceOpener final : public DeviceOpener {
public:
    // On the window's thread, before any attempt runs: the process's environment for SDL's audio.
    SdlDeviceOpener();

    void Run(const std::function<void()>& job) override;
    std::unique_ptr<OpenedDevice> Open(Clock& clock, const OutputRequest& request) override;
    void Start(OpenedDevice& output) override { Resume(output); }
    Mixer::Stats Close(std::unique_ptr<OpenedDevice> output) override;
    void Shutdown() override { audio_.Quit(); }
    bool Lost(const OpenedDevice& output) override;

private:
    SdlAudioSubsystem audio_;
};

} // namespace tambrix
