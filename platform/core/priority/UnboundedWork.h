#pragma once

#include "platform/core/priority/PollPriority.h"

namespace tambrix {

// Work of unbounded length (decoding a sound file) is about to run on the calling thread: where
// that thread holds real time for a run, it gives it back first, so that the work runs at normal
// priority and the system never ends the thread for running too long at real time.
inline void BeforeUnboundedWork() {
    if (PollPriority* holding = PollPriority::HoldingOnThisThread())
        holding->BeforeUnboundedWork();
}

} // namespace tambrix
