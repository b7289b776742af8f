#include "audio/SdlDeviceOpener.h"

#include "audio/SdlLibrary.h"
#include "audio/SdlSystem.h"

namespace tambrix {

SdlDeviceOpener::SdlDeviceOpener() {
    SdlAudioSubsystem::ConfigureProcess();
}

// SDL keeps data for each thread that calls it (its error text) and frees it only when a thread
// of its own ends: the job runs on such a thread, or every attempt would leave its thread's data
// behind. Without SDL it runs here: a device is still closed, and none opens.
void SdlDeviceOpener::Run(const std::function<void()>& job) {
    const auto onSdlThread = [](void* data) {
        (*static_cast<const std::function<void()>*>(data))();
        return 0;
    };
    const SdlLibrary* sdl = Sdl();
    SDL_Thread* thread = sdl ? CreateSdlThread(*sdl, onSdlThread, "tambrix device",
                                               const_cast<std::function<void()>*>(&job))
                             : nullptr;
    if (thread != nullptr)
        sdl->WaitThread(thread, nullptr);
    else
        job();
}

std::unique_ptr<OpenedDevice> SdlDeviceOpener::Open(Clock& clock, const OutputRequest& request) {
    return audio_.StartAnew() ? audio_.OpenDefault(clock, request) : nullptr;
}

Mixer::Stats SdlDeviceOpener::Close(std::unique_ptr<OpenedDevice> output) {
    return tambrix::Close(std::move(output));
}

bool SdlDeviceOpener::Lost(const OpenedDevice& output) {
    return tambrix::Lost(output);
}

} // namespace tambrix
