#pragma once

#include "platform/core/BeatSound.h"
#include "platform/core/Clock.h"
#include "platform/core/EventPump.h"
#include "platform/core/PollPriority.h"

namespace tambrix {

// The one place where time, event servicing and sound are reached. Production wires the real
// clock, Qt and SDL2; tests wire a virtual clock and a scripted pump. Without a poll priority the
// poll's last stretch runs at the thread's own priority.
struct Seams {
    Clock* clock = nullptr;
    EventPump* pump = nullptr;
    BeatSound* sound = nullptr;
    PollPriority* pollPriority = nullptr;
};

} // namespace tambrix
