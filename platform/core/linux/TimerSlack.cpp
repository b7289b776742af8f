#include "platform/core/posix/TimerSlack.h"

#include <sys/prctl.h>

namespace tambrix {

bool AskLeastTimerSlack() {
    // The kernel otherwise defers a normal thread's wake-up by its default slack of 50 us.
    return ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
}

} // namespace tambrix
