#pragma once

#include "platform/core/BeatSound.h"
#include "platform/core/Clock.h"
#include "platform/core/EventPump.h"

namespace tambrix {

// The one place where time, event servicing and sound are reached. Production wires the real
// clock, Qt and SDL2; tests wire a virtual clock and a scripted pump.
struct Seams {
    Clock* clock = nullptr;
    EventPump* pump = nullptr;
    BeatSound* sound = nullptr;
};

} // namespace tambrix
