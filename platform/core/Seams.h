#pragma once

#include "platform/core/Clock.h"
#include "platform/core/EventPump.h"
#include "platform/core/PollPriority.h"

namespace tambrix {

// The one place where the beat loop and the handlers reach time and event servicing. Production
// wires the real clock and Qt; tests wire a virtual clock and a scripted pump. Sound is reached
// through BeatSound, which only the window holds: the beat loop hands each beat to the window.
// Without a poll priority the poll's last stretch runs at the thread's own priority.
struct Seams {
    Clock* clock = nullptr;
    EventPump* pump = nullptr;
    PollPriority* pollPriority = nullptr;
};

} // namespace tambrix
