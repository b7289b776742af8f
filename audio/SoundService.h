#pragma once

#include "audio/BeatLog.h"
#include "audio/DeviceKeeper.h"
#include "audio/SoundPlayer.h"
#include "platform/core/Clock.h"

#include <cstddef>
#include <memory>

namespace tambrix {

// What the device is asked for, how it is kept, how many decoded sounds are kept, and the beat
// log the sound path writes to (none when null).
struct SoundServiceOptions : DeviceOptions {
    std::size_t cacheBytes = 96u << 20;
    // False: the device opens at the first Tick, or at a beat or a run before it, instead of as
    // the service is made.
    bool openAtOnce = true;
    std::shared_ptr<BeatLog> beatLog;
};

// The program's sound output on SDL2: the device's life and the sounds played on it, made
// together because each needs the other. The window plays through `player`; its timer, its
// input and the program's end go to `device`. Never fails: without a device the output is silent.
class SoundService {
public:
    // Starts opening the device (unless told to leave it to the first Tick) and returns at once:
    // the window is built meanwhile. `clock` must outlive the service and be readable from the
    // audio thread. `opener`: the system's audio, SDL2's unless a test gives another.
    static std::unique_ptr<SoundService> Open(Clock& clock, const SoundServiceOptions& options = {},
                                              std::shared_ptr<DeviceOpener> opener = nullptr);

    SoundService(Clock& clock, const SoundServiceOptions& options,
                 std::shared_ptr<DeviceOpener> opener);

    // Made first and freed last: the device closes before the sounds its mixer read are freed.
    SoundPlayer player;
    DeviceKeeper device;
};

} // namespace tambrix
