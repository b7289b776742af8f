#pragma once

#include "platform/core/Clock.h"
#include "platform/core/EventPump.h"
#include "platform/core/priority/PollPriority.h"

namespace tambrix {

// What the beat loop and the handlers reach time and event servicing through, in one place.
// Production wires the real clock and the window's event loop; tests wire a virtual clock and a
// scripted pump. Sound is reached through BeatSound, which only the window holds: the beat loop
// hands each beat to the window. Without the poll's priority every poll runs at the thread's own
// priority, with the shortest last stretch.
struct TimeAndEvents {
    Clock* clock = nullptr;
    EventPump* pump = nullptr;
    PollPriority* pollPriority = nullptr;
};

} // namespace tambrix
