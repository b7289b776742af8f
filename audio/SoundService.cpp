/*
 * Builds the player and the device keeper as one object, each holding a reference to the other.
 */
#include "audio/SoundService.h"

#include "audio/SdlDeviceOpener.h"

#include <utility>

namespace tambrix {

// The player is constructed first and only stores its reference to the device, which does not
// exist yet.
SoundService::SoundService(Clock& clock, const SoundServiceOptions& options,
                           std::shared_ptr<DeviceOpener> opener)
    : player(device, options.cacheBytes),
      device(clock, opener ? std::move(opener) : std::make_shared<SdlDeviceOpener>(), options,
             options.beatLog, player) {}

std::unique_ptr<SoundService> SoundService::Open(Clock& clock, const SoundServiceOptions& options,
                                                 std::shared_ptr<DeviceOpener> opener) {
    auto service = std::make_unique<SoundService>(clock, options, std::move(opener));
    // Both members are complete by now.
    if (options.openAtOnce)
        service->device.Start();
    return service;
}

} // namespace tambrix
