#pragma once

#include "platform/core/Clock.h"
#include "platform/core/EventPump.h"
#include "platform/core/PollPriority.h"
#include "platform/core/WakeUpLateness.h"

namespace tambrix {

// The one place where the beat loop and the handlers reach time and event servicing. Production
// wires the real clock and Qt; tests wire a virtual clock and a scripted pump. Sound is reached
// through BeatSound, which only the window holds: the beat loop hands each beat to the window.
// Without a poll priority the poll's last stretch runs at the thread's own priority; without a
// record of the sleeps' lateness it is as short as it can be (WakeUpLateness::kFloorSeconds).
struct Seams {
    Clock* clock = nullptr;
    EventPump* pump = nullptr;
    PollPriority* pollPriority = nullptr;
    WakeUpLateness* wakeUps = nullptr;
};

} // namespace tambrix
